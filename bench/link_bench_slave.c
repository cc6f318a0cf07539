/*
 * Runs a libmodbus slave in a forked child that serves one register block on two loopback ports:
 * one answers Modbus/TCP, the other answers RTU frames carried on a TCP stream. The parent makes
 * both listening sockets, forks, closes its copies and keeps only the port numbers. The child
 * loops for good in a single poll over the two listeners and up to eight connections, tagging each
 * accepted connection with the framing of the listener it came from. Each request is answered
 * through the libmodbus context of that framing against the shared mapping, and stop kills and
 * reaps the child.
 */
#define _GNU_SOURCE /* accept4 */

#include "link_bench_slave.h"

#include <errno.h>
#include <modbus.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

/* Poll slots 0 and 1 are the listeners and the rest are connections; a listener's index is also
   its framing index, 0 for Modbus/TCP and 1 for RTU, matching the order of the contexts in serve. */
enum { kListeners = 2, kMaxConnections = 8 };

/* A listening socket on a free port of 127.0.0.1; -1 when none could be made. */
static int listen_loopback(uint16_t* port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    /* Binding with port 0 lets the kernel choose a free port, which getsockname then reads back. */
    if (bind(fd, (struct sockaddr*)&address, sizeof address) != 0 || listen(fd, 4) != 0 ||
        getsockname(fd, (struct sockaddr*)&address, &length) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

/* Accepts on listener `which` into a free slot of the connection table. */
static void accept_into(struct pollfd* fds, int* framing, int which) {
    int fd = accept4(fds[which].fd, NULL, NULL, SOCK_CLOEXEC);
    if (fd < 0) {
        return;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    /* When all eight connection slots are taken, the new connection is closed at once. */
    for (int i = kListeners; i < kListeners + kMaxConnections; ++i) {
        if (fds[i].fd < 0) {
            fds[i].fd = fd;
            framing[i] = which;
            return;
        }
    }
    close(fd);
}

static void serve(int slave, int listeners[kListeners]) {
    /* Both framings answer from one block; reads of input registers see it too. */
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 0x10000, 0);
    modbus_t* contexts[kListeners] = {modbus_new_tcp("127.0.0.1", 0),
                                      modbus_new_rtu("/dev/null", 9600, 'N', 8, 1)};
    if (map == NULL || contexts[0] == NULL || contexts[1] == NULL ||
        modbus_set_slave(contexts[1], slave) != 0) {
        _exit(1);
    }
    /* Input registers share the holding block, so function 4 reads the same values. */
    map->nb_input_registers = map->nb_registers;
    map->tab_input_registers = map->tab_registers;
    for (int i = 0; i < map->nb_registers; ++i) {
        map->tab_registers[i] = (uint16_t)i;
    }
    struct pollfd fds[kListeners + kMaxConnections];
    int framing[kListeners + kMaxConnections];
    for (int i = 0; i < kListeners + kMaxConnections; ++i) {
        fds[i].fd = i < kListeners ? listeners[i] : -1;
        fds[i].events = POLLIN;
        framing[i] = i;
    }
    uint8_t query[MODBUS_MAX_ADU_LENGTH];
    for (;;) {
        if (poll(fds, kListeners + kMaxConnections, -1) < 0 && errno != EINTR) {
            _exit(1);
        }
        for (int i = 0; i < kListeners + kMaxConnections; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            if (i < kListeners) {
                accept_into(fds, framing, i);
                continue;
            }
            modbus_t* ctx = contexts[framing[i]];
            /* Both contexts are reused for every connection of their framing by setting the socket
               before each receive; this works because each receive and reply finishes before the
               next slot is handled. */
            modbus_set_socket(ctx, fds[i].fd);
            int length = modbus_receive(ctx, query);
            if (length > 0) {
                modbus_reply(ctx, query, length, map);
            } else if (length < 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
}

pid_t link_bench_slave_start(int slave, uint16_t* modbus_tcp_port, uint16_t* rtu_over_tcp_port) {
    uint16_t ports[kListeners] = {0, 0};
    int listeners[kListeners] = {listen_loopback(&ports[0]), listen_loopback(&ports[1])};
    if (listeners[0] < 0 || listeners[1] < 0) {
        for (int i = 0; i < kListeners; ++i) {
            if (listeners[i] >= 0) {
                close(listeners[i]);
            }
        }
        return -1;
    }
    /* Flushing stdio first keeps buffered output from being written again by the child. */
    fflush(NULL);
    pid_t child = fork();
    if (child == 0) {
        /* The child is killed when its parent ends, so it cannot outlive the benchmark. */
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        serve(slave, listeners);
    }
    /* The child keeps its own copies of the listeners; the parent no longer needs them. */
    close(listeners[0]);
    close(listeners[1]);
    if (child < 0) {
        return -1;
    }
    *modbus_tcp_port = ports[0];
    *rtu_over_tcp_port = ports[1];
    return child;
}

void link_bench_slave_stop(pid_t child) {
    /* A failed start returns -1, so stop can be called whatever start returned. */
    if (child <= 0) {
        return;
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
}
