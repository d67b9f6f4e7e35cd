// korva-planner: the route planner stand-in (see Planejador.h and --help).
#include "Planejador.h"

#include <exception>
#include <iostream>

// Exit code 2 is kept for command line mistakes, which also print the usage text; anything raised
// while reading, planning or writing gives 1. The program name is skipped before parsing, and help
// is answered before any file is touched.
int main(int argc, char** argv) {
    using namespace korva::planner;
    OpcoesPlanejador opcoes;
    try {
        opcoes = lerOpcoesPlanejador(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsoInvalido& erro) {
        std::cerr << "korva-planner: " << erro.what() << "\n" << kUsoPlanejador;
        return 2;
    }
    if (opcoes.ajuda) {
        std::cout << kUsoPlanejador;
        return 0;
    }
    try {
        executarPlanejador(opcoes, std::cout);
        return 0;
    } catch (const std::exception& erro) {
        std::cerr << "korva-planner: " << erro.what() << '\n';
        return 1;
    }
}
