/* A Modbus RTU slave on a serial device (a pty in the tests), on libmodbus.
 *
 *   modbus_rtu_slave DEVICE [SLAVE] [FIRST_REGISTER_VALUES...]
 *
 * Reads of holding and input registers see one block, so that writes show in
 * both. Prints "READY" once the device is open, then serves until killed. */
#include <errno.h>
#include <modbus.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

/* libmodbus resumes its wait after a signal, so a stop request ends the process at once. */
static void on_signal(int sig) {
    (void)sig;
    _exit(0);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: %s DEVICE [SLAVE] [VALUES...]\n", argv[0]);
        return 2;
    }
    int slave = argc > 2 ? atoi(argv[2]) : 1;
    modbus_t* ctx = modbus_new_rtu(argv[1], 9600, 'N', 8, 1);
    if (ctx == NULL || modbus_set_slave(ctx, slave) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "cannot open %s: %s\n", argv[1], modbus_strerror(errno));
        return 1;
    }
    /* libmodbus waits its response time-out before an exception reply; keep that
     * well inside the 400 ms that a master gives a serial reply. */
    modbus_set_response_timeout(ctx, 0, 50000);
    modbus_mapping_t* map = modbus_mapping_new(0, 0, 0x10000, 0);
    if (map == NULL) {
        fprintf(stderr, "no memory for the registers\n");
        return 1;
    }
    map->nb_input_registers = map->nb_registers;
    map->tab_input_registers = map->tab_registers;
    for (int i = 3; i < argc && i - 3 < map->nb_registers; ++i) {
        map->tab_registers[i - 3] = (uint16_t)strtol(argv[i], NULL, 0);
    }

    struct sigaction action = {0};
    action.sa_handler = on_signal;
    sigaction(SIGTERM, &action, NULL);
    sigaction(SIGINT, &action, NULL);

    printf("READY %s\n", argv[1]);
    fflush(stdout);

    uint8_t query[MODBUS_RTU_MAX_ADU_LENGTH];
    for (;;) {
        int length = modbus_receive(ctx, query);
        if (length > 0) {
            modbus_reply(ctx, query, length, map);
        } else if (length < 0 && (errno == EIO || errno == EBADF)) {
            return 1; /* the device is gone */
        }
    }
}
