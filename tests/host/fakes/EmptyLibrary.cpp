// A shared library that exports none of the model library's functions.
extern "C" int NotAModelLibrary() { return 1; }
