// Loaded with LD_PRELOAD by the address-space test: every thread that the
// program asks for is refused, as a system out of threads would, so that the
// session runs on the main thread.  Each refusal is said on standard error,
// so that the test knows that this path was taken.

#include <pthread.h>
#include <unistd.h>

#include <cerrno>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                              void*) noexcept
{
    static constexpr char aviso[] = "sem_linhas: pthread_create recusado\n";
    static_cast<void>(write(2, aviso, sizeof aviso - 1));
    return EAGAIN;
}
