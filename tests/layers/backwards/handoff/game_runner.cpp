// Code for one system in a shared file: it belongs in os/ or a file named for its system.
#ifdef _WIN32
#include <windows.h>
#endif
