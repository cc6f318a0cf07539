"""Prints Modbus requests and CRCs built by pymodbus, one per line, for the
frame test to compare with pelm's own builder.

Lines:
  crc <message hex> <crc as on the wire, hex>
  rtu <function> <address> <register from 1> <count or value> <data hex or -> <frame hex>
  ascii <function> <address> <register from 1> <count or value> <data hex or -> <text hex>
"""
import random
import sys

try:
    from pymodbus.utilities import computeCRC
    from pymodbus.transaction import ModbusRtuFramer, ModbusAsciiFramer
    from pymodbus.register_read_message import (ReadHoldingRegistersRequest,
                                                ReadInputRegistersRequest)
    from pymodbus.register_write_message import (WriteSingleRegisterRequest,
                                                 WriteMultipleRegistersRequest)
    from pymodbus.other_message import ReadExceptionStatusRequest, ReportSlaveIdRequest
except ImportError as error:
    print("pymodbus missing: %s" % error, file=sys.stderr)
    sys.exit(3)


def crc_lines(rng):
    messages = [bytes([1, 4, 0x20, 0, 0, 2]), bytes([1, 7]), bytes([0xFF] * 255), bytes([0])]
    for length in (1, 2, 5, 8, 31, 127, 254, 255):
        messages.append(bytes(rng.randrange(256) for _ in range(length)))
    for message in messages:
        print("crc %s %04x" % (message.hex(), computeCRC(message)))


def request(function, unit, register, value, words):
    address = (register - 1) & 0xFFFF
    if function == 3:
        return ReadHoldingRegistersRequest(address, value, unit=unit)
    if function == 4:
        return ReadInputRegistersRequest(address, value, unit=unit)
    if function == 6:
        return WriteSingleRegisterRequest(address, value & 0xFFFF, unit=unit)
    if function == 7:
        return ReadExceptionStatusRequest(unit=unit)
    if function == 16:
        return WriteMultipleRegistersRequest(address, words, unit=unit)
    return ReportSlaveIdRequest(unit=unit)


def frame_lines(rng):
    cases = [(4, 1, 0x2001, 2), (3, 1, 0x2001, 2), (6, 1, 0x3001, 1), (7, 1, 0, 0),
             (17, 3, 0, 0), (6, 32, 1, 40000), (6, 5, 65535, 0xFFFE), (3, 247, 1, 125),
             (4, 2, 0x1A81, 0), (16, 7, 6, 2), (16, 1, 0x4001, 123), (16, 31, 300, 1)]
    for _ in range(20):
        function = rng.choice([3, 4, 6, 16])
        count = rng.randrange(1, 60) if function != 6 else rng.randrange(65536)
        cases.append((function, rng.randrange(1, 248), rng.randrange(1, 65536), count))
    for function, unit, register, value in cases:
        words = [rng.randrange(65536) for _ in range(value)] if function == 16 else []
        data = b"".join(w.to_bytes(2, "big") for w in words).hex() or "-"
        message = request(function, unit, register, value, words)
        rtu = ModbusRtuFramer(None).buildPacket(message)
        print("rtu %d %d %d %d %s %s" % (function, unit, register, value, data, rtu.hex()))
        # ASCII texts are limited by the 257-byte buffers: reads of 61 registers,
        # writes of 59.
        if (function not in (3, 4) or value <= 61) and (function != 16 or value <= 59):
            message = request(function, unit, register, value, words)
            text = ModbusAsciiFramer(None).buildPacket(message)
            print("ascii %d %d %d %d %s %s" % (function, unit, register, value, data, text.hex()))


def main():
    rng = random.Random(20260105)
    crc_lines(rng)
    frame_lines(rng)


main()
