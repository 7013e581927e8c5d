#pragma once

// Status with which support code ends the process after a fatal failure (exhausted memory,
// a failed close of a standard stream). 1 until a program's entry sets its own.
extern int failure_exit_status;
