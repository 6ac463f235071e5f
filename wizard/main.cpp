/*
 * Process entry: hands over to wizard::main and returns its exit code.
 */
#include "wizard/startup.h"

int main() { return wizard::main(); }
