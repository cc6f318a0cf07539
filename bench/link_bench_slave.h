#pragma once

#include <stdint.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One libmodbus slave in a child process of its own, serving one register block on 127.0.0.1
 * in two framings: Modbus/TCP (the header of the TCP profile) on one port and raw RTU frames
 * on a TCP stream (pelm's TCP link) on the other, so that a libmodbus client and pelm can be
 * compared against the same slave. Call it before any thread exists (before the application
 * object): the child is forked. Answers the child's process id, or -1 (ports untouched). */
pid_t link_bench_slave_start(int slave, uint16_t* modbus_tcp_port, uint16_t* rtu_over_tcp_port);

/* Ends the child started above and waits for it. */
void link_bench_slave_stop(pid_t child);

#ifdef __cplusplus
}
#endif
