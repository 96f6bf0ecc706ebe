// A shared library that lacks the text libraries' export.
extern "C" int symbol_of_another_library() { return 1; }
