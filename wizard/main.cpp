#include "wizard/startup.h"

int main(int argc, char** argv) { return wizard::main(argc, argv); }
