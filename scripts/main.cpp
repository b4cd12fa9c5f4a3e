#include <cstdio>

int main() {
    std::puts("juego: todavía no hay ventana; solo se compilan la plataforma y sus pruebas.");
    return 0;
}
