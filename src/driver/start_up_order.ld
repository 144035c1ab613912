/* The code that runs from exec to the first prompt, placed together at the front of the text of
   the static program. At a fault the kernel maps a file's pages in aligned blocks of up to
   64 KiB; spread over the whole text, this code took a fault in 11 of its 17 blocks. Together
   it fills about 160 KiB, three blocks, and the start takes 9 faults fewer.

   An object listed here that the link does not use, or that a C library of another version
   does not have, matches nothing and changes nothing. bench/start_up_trace (built by
   `make bench`) makes the list again, in the order in which the objects first run:
     build/bench/bench/start_up_trace build/bench/hardy-weinberg.map build/bench/hardy-weinberg
   `make bench` prints the page faults of the start beside those of a static program that
   returns 0. This is added to the linker's own script (INSERT), which stays as it is. */
SECTIONS
{
  .text.start_up :
  {
    /* The program's own start: options, terminal set-up, the title and the first question. */
    *main.cpp.o(.text .text.*)
    *libdriver.a:analysis.cpp.o(.text .text.*)
    *libdriver.a:heading.cpp.o(.text .text.*)
    *libdriver.a:options.cpp.o(.text .text.*)
    *libentry.a:study_description.cpp.o(.text .text.*)
    *libconsole.a:keyboard.cpp.o(.text .text.*)
    *libconsole.a:key_decoder.cpp.o(.text .text.*)
    *libconsole.a:line_builder.cpp.o(.text .text.*)
    *libconsole.a:screen.cpp.o(.text .text.*)
    *libconsole.a:terminal.cpp.o(.text .text.*)

    /* The C++ runtime: static constructors, operator new and delete. */
    *libstdc++.a:memory_resource.o(.text .text.*)
    *libstdc++.a:eh_alloc.o(.text .text.*)
    *libstdc++.a:system_error.o(.text .text.*)
    *libstdc++.a:new_op.o(.text .text.*)
    *libstdc++.a:del_op.o(.text .text.*)
    *libstdc++.a:del_ops.o(.text .text.*)

    /* The C library's start and exit: auxiliary vector, tunables, thread-local storage, the
       vDSO's symbols, atexit, the static constructors' frame registration. */
    *crt1.o(.text .text.*)
    *crtbeginT.o(.text .text.*)
    *libgcc_eh.a:unwind-dw2-fde-dip.o(.text .text.*)
    *libc.a:libc-start.o(.text .text.*)
    *libc.a:libc-tls.o(.text .text.*)
    *libc.a:libc_early_init.o(.text .text.*)
    *libc.a:init-first.o(.text .text.*)
    *libc.a:init-misc.o(.text .text.*)
    *libc.a:ctype-info.o(.text .text.*)
    *libc.a:errno-loc.o(.text .text.*)
    *libc.a:elision-conf.o(.text .text.*)
    *libc.a:pthread_mutex_conf.o(.text .text.*)
    *libc.a:dl-support.o(.text .text.*)
    *libc.a:dl-tunables.o(.text .text.*)
    *libc.a:dl-tls.o(.text .text.*)
    *libc.a:dl-tls_init_tp.o(.text .text.*)
    *libc.a:dl-early_allocate.o(.text .text.*)
    *libc.a:dl-debug.o(.text .text.*)
    *libc.a:dl-find_object.o(.text .text.*)
    *libc.a:dl-load.o(.text .text.*)
    *libc.a:dl-lookup.o(.text .text.*)
    *libc.a:dl-object.o(.text .text.*)
    *libc.a:dl-origin.o(.text .text.*)
    *libc.a:dl-reloc.o(.text .text.*)
    *libc.a:dl-setup_hash.o(.text .text.*)
    *libc.a:cxa_atexit.o(.text .text.*)
    *libc.a:atexit.o(.text .text.*)
    *libc.a:getenv.o(.text .text.*)
    *libc.a:setjmp.o(.text .text.*)
    *libc.a:bsd-_setjmp.o(.text .text.*)
    *libc.a:sigjmp.o(.text .text.*)
    *libc.a:pthread_mutex_lock.o(.text .text.*)
    *libc.a:pthread_mutex_unlock.o(.text .text.*)
    *libc.a:_exit.o(.text .text.*)

    /* The allocator, first used by the C++ runtime's constructors. */
    *libc.a:malloc.o(.text .text.*)
    *libc.a:getrandom.o(.text .text.*)
    *libc.a:brk.o(.text .text.*)
    *libc.a:sbrk.o(.text .text.*)
    *libc.a:mprotect.o(.text .text.*)
    *libc.a:getrlimit64.o(.text .text.*)

    /* The resolvers that choose each string and maths function for the processor, all run
       before main, and the variants chosen on a processor with AVX2. */
    *libc.a:memchr.o(.text .text.*)
    *libc.a:memcmp.o(.text .text.*)
    *libc.a:memcpy.o(.text .text.*)
    *libc.a:memmove.o(.text .text.*)
    *libc.a:mempcpy.o(.text .text.*)
    *libc.a:memset.o(.text .text.*)
    *libc.a:rawmemchr.o(.text .text.*)
    *libc.a:stpcpy.o(.text .text.*)
    *libc.a:strcasecmp_l.o(.text .text.*)
    *libc.a:strchr.o(.text .text.*)
    *libc.a:strchrnul.o(.text .text.*)
    *libc.a:strcmp.o(.text .text.*)
    *libc.a:strcpy.o(.text .text.*)
    *libc.a:strcspn.o(.text .text.*)
    *libc.a:strlen.o(.text .text.*)
    *libc.a:strncase_l.o(.text .text.*)
    *libc.a:strncmp.o(.text .text.*)
    *libc.a:strnlen.o(.text .text.*)
    *libc.a:strrchr.o(.text .text.*)
    *libc.a:strspn.o(.text .text.*)
    *libc.a:strstr.o(.text .text.*)
    *libc.a:wcslen.o(.text .text.*)
    *libc.a:wcsnlen.o(.text .text.*)
    *libc.a:wmemchr.o(.text .text.*)
    *libc.a:wmemset.o(.text .text.*)
    *libc.a:memmove-avx-unaligned-erms.o(.text .text.*)
    *libc.a:memset-avx2-unaligned-erms.o(.text .text.*)
    *libc.a:strcmp-avx2.o(.text .text.*)
    *libc.a:strlen-avx2.o(.text .text.*)
    *libc.a:strncmp-avx2.o(.text .text.*)
    *libc.a:strrchr-avx2.o(.text .text.*)
    *libm*.a:e_exp.o(.text .text.*)
    *libm*.a:e_log.o(.text .text.*)
    *libm*.a:e_pow.o(.text .text.*)
    *libm*.a:s_floor.o(.text .text.*)
    *libm*.a:s_log1p.o(.text .text.*)
    *libm*.a:s_nearbyint.o(.text .text.*)
    *libm*.a:s_sin.o(.text .text.*)

    /* System calls and signals of the start and of the end on Ctrl+C. */
    *libc.a:read.o(.text .text.*)
    *libc.a:write.o(.text .text.*)
    *libc.a:isatty.o(.text .text.*)
    *libc.a:tcgetattr.o(.text .text.*)
    *libc.a:tcsetattr.o(.text .text.*)
    *libc.a:signal.o(.text .text.*)
    *libc.a:sigaction.o(.text .text.*)
    *libc.a:libc_sigaction.o(.text .text.*)
    *libc.a:sigempty.o(.text .text.*)
    *libc.a:raise.o(.text .text.*)
    *libc.a:pthread_kill.o(.text .text.*)
    *libc.a:pthread_self.o(.text .text.*)
    *libc.a:getpid.o(.text .text.*)
  }
}
INSERT BEFORE .text;
