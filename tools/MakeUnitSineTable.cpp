// Writes the source of the unit sine table built into the program (analyzers/VhUnitSine.h), each
// value as an exact hexadecimal literal, made by the expression the program uses at run time.
#include "analyzers/VhUnitSine.h"

#include <cstdio>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <source file to write>\n", argv[0]);
        return 2;
    }
    std::FILE* out = std::fopen (argv[1], "w");
    if (out == nullptr)
    {
        std::perror (argv[1]);
        return 1;
    }
    std::fprintf (out, "// Made when the program was built, by tools/MakeUnitSineTable.cpp.\n"
                       "#include \"analyzers/VhUnitSine.h\"\n\n"
                       "const double vhBuiltInUnitSines[vhBuiltInSineLength] = {\n");
    for (int i = 0; i < vhBuiltInSineLength; ++i)
        std::fprintf (out, "    %a,\n", vhUnitSine (i, vhBuiltInSineLength));
    std::fprintf (out, "};\n");
    return std::fclose (out) == 0 ? 0 : 1;
}
