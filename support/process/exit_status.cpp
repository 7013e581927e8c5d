/*
 * Defines the shared failure status: 1 until start_up sets 2.
 */
#include "support/process/exit_status.h"

int failure_exit_status = 1;
