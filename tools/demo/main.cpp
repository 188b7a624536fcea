#include <cstdio>

int main()
{
    std::fputs("vedev-demo: a instalação de demonstração ainda não está disponível nesta versão.\n", stderr);
    return 4;
}
