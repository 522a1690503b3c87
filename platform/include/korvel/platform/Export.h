// Export: KORVEL_API marks what the shared settings library (libkorvel_settings.so.1) offers its
// users: the classes and functions of the installed headers that its interface is made of. The
// library is built with every other symbol hidden, so that nothing else becomes a promise. In the
// static libraries, and on Windows, the mark means nothing.
#pragma once

#if defined(__GNUC__) && !defined(_WIN32)
#define KORVEL_API __attribute__((visibility("default")))
#else
#define KORVEL_API
#endif
