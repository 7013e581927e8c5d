#pragma once

// The locale and message-catalogue set-up of a program, put off until something needs it: most
// runs of a program like test answer without a word, and loading a locale costs more than the
// whole answer. The program registers its set-up at start; every piece of code that depends on
// the locale calls prepare_locale() first. A library never sets the locale by itself: with
// nothing registered, prepare_locale() does nothing and the locale stays what the caller made it.

// The message catalogue domain of every text of ours. Every look-up names it: a program binds it
// at start, a library loaded into another program binds it once at load, and the caller's own
// default domain stays the caller's.
inline constexpr char text_domain[] = "wrenkit";

using locale_setup = void (*)();

// Registers setup to run at the first prepare_locale(), in place of any registered before.
void defer_locale_setup(locale_setup setup);

// Runs the registered set-up if it has not run yet; errno is kept, so that a failure being
// reported still shows its own error text.
void prepare_locale();

// The catalogue text of message (our domain, message category), after the set-up.
// Like the C library's own look-ups it hands back a format of the same shape, so format checks
// see through it.
const char* catalogue_text(const char* message) __attribute__((format_arg(1)));
