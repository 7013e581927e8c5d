// The launcher: runs one embedded Perl interpreter over the program's own command line and exits
// with the status that the interpreter's destruction returns. It prints nothing of its own.
#include <EXTERN.h>
#include <perl.h>

#include <pthread.h>
#include <signal.h>

// The library's own dynamic-loading bootstrap; no header of the library declares it.
EXTERN_C void boot_DynaLoader(pTHX_ CV* cv);

// Process-wide, not a local of main: an undumped start finds its interpreter here.
PerlInterpreter* interpreter_handle = nullptr;

namespace {

// The only extension registered at start; compiled extensions are loaded through it.
void register_static_extensions(pTHX)
{
    Perl_newXS(aTHX_ "DynaLoader::boot_DynaLoader", boot_DynaLoader, "perlmain.cpp");
}

// A signal still held by the library's C-level handler would call into a destroyed interpreter.
void restore_default_signal_handlers(pTHX)
{
    for (int i = 1; PL_sig_name[i] != nullptr; ++i) {
        const int sig = PL_sig_num[i];
        if (Perl_rsignal_state(aTHX_ sig) == PL_csighandlerp)
            Perl_rsignal(aTHX_ sig, SIG_DFL);
    }
}

}  // namespace

int main(int argc, char** argv, char** env)
{
    // The library's macros for interpreter variables reach the interpreter by this name.
    PerlInterpreter*& my_perl = interpreter_handle;

    Perl_sys_init3(&argc, &argv, &env);
    pthread_atfork(Perl_atfork_lock, Perl_atfork_unlock, Perl_atfork_unlock);
    if (!PL_do_undump) {
        interpreter_handle = perl_alloc();
        if (interpreter_handle == nullptr)
            return 1;
        perl_construct(interpreter_handle);
        PL_perl_destruct_level = 0;
    } else if (interpreter_handle == nullptr) {
        // An undumped start resumes the interpreter saved with the process image. A process
        // started afresh has none: end as when none can be allocated, before anything uses it.
        return 1;
    }
    PL_exit_flags |= PERL_EXIT_DESTRUCT_END;

    if (perl_parse(interpreter_handle, register_static_extensions, argc, argv, nullptr) == 0)
        perl_run(interpreter_handle);

    restore_default_signal_handlers(aTHX);
    const int status = perl_destruct(interpreter_handle);
    perl_free(interpreter_handle);
    Perl_sys_term();
    return status;
}
