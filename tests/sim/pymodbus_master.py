"""A Modbus master built on pymodbus, run against the simulator's TCP port
(raw RTU frames, no Modbus/TCP header). Prints one line per exchange for the
test to compare:
  read4 <registers...> | read3 <registers...> | write6 <address> <value>
  write16 <address> <count> | status <byte> | exception <code>
Usage: pymodbus_master.py PORT
"""
import sys

try:
    from pymodbus.client import ModbusTcpClient
    from pymodbus.transaction import ModbusRtuFramer
except ImportError as error:
    print("pymodbus missing: %s" % error, file=sys.stderr)
    sys.exit(3)


def main():
    client = ModbusTcpClient("127.0.0.1", port=int(sys.argv[1]), framer=ModbusRtuFramer,
                             timeout=5)
    if not client.connect():
        print("no connection", file=sys.stderr)
        return 1
    # pymodbus counts addresses from 0: register 0x2014 of the program is 0x2013.
    print("read4", *client.read_input_registers(0x2013, 1, slave=1).registers)
    print("read3", *client.read_holding_registers(0x2013, 2, slave=1).registers)
    reply = client.write_register(0x200C, 101, slave=1)
    print("write6", reply.address, reply.value)
    reply = client.write_registers(0x15FF, [5, 0xFFFE], slave=1)
    print("write16", reply.address, reply.count)
    print("read4", *client.read_input_registers(0x15FF, 2, slave=1).registers)
    print("status", client.read_exception_status(slave=2).status)
    print("exception", client.read_input_registers(0x0FFF, 1, slave=3).exception_code)
    client.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
