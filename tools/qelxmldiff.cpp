#include <cstdio>

int main(int argc, char** argv)
{
    (void)argv;
    std::fprintf(stderr, "usage: qelxmldiff [OPTION]... FILE1 FILE2\n");
    return argc == 3 ? 0 : 2;
}
