#include <cstdio>

int main()
{
    std::fputs("vedev-gerar: a geração ainda não está disponível nesta versão.\n", stderr);
    return 4;
}
