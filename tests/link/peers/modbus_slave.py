"""A Modbus slave for the link tests, on python3-pymodbus 3.0 (run it with /usr/bin/python3).

    modbus_slave.py --transport serial --port /path/to/pty [--framer rtu|ascii]
    modbus_slave.py --transport tcp [--port N] [--framer rtu|ascii]

TCP carries plain RTU frames (or ASCII texts) without the Modbus/TCP header. Port 0 (the
default for TCP) binds a free port. Once the slave serves, it prints "READY <port>" on
one line. Functions 3 and 4 read, and 6 and 16 write, one register block. Function 7
answers the status byte given with --status. Function 17 answers in the controllers'
identification forms: the units named by --pelm-unit give the four bytes of --pelm-id in
the 8-byte Pelm reply (no byte count); the others give the data of --id-text in the
byte-counted form (address, 17, count, data, 0xFF).
"""

import argparse
import asyncio
import logging
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.other_message import ReportSlaveIdRequest
from pymodbus.pdu import ModbusRequest, ModbusResponse
from pymodbus.server import StartAsyncSerialServer, StartAsyncTcpServer
from pymodbus.transaction import ModbusAsciiFramer, ModbusRtuFramer

STATUS_BYTE = 0


class StatusRequest(ModbusRequest):
    function_code = 7
    _rtu_frame_size = 4

    def encode(self):
        return b""

    def decode(self, data):
        pass

    def execute(self, context=None):
        return StatusResponse(STATUS_BYTE)


class StatusResponse(ModbusResponse):
    function_code = 7
    _rtu_frame_size = 5

    def __init__(self, status=0, **kwargs):
        ModbusResponse.__init__(self, **kwargs)
        self.status = status

    def encode(self):
        return struct.pack(">B", self.status)

    def decode(self, data):
        self.status = int(data[0])


class IdRequest(ReportSlaveIdRequest):
    def execute(self, context=None):
        pelm_id = getattr(context, "pelm_id", None)
        if pelm_id is not None:
            return PelmIdResponse(pelm_id)
        return ReportSlaveIdRequest.execute(self, context)


class PelmIdResponse(ModbusResponse):
    function_code = 17
    _rtu_frame_size = 8

    def __init__(self, data=b"", **kwargs):
        ModbusResponse.__init__(self, **kwargs)
        self.data = data

    def encode(self):
        return self.data

    def decode(self, data):
        self.data = data


def byte_list(text):
    values = [int(item, 0) for item in text.split(",") if item]
    if any(value < 0 or value > 255 for value in values):
        raise argparse.ArgumentTypeError("bytes are 0 to 255")
    return bytes(values)


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--transport", choices=["serial", "tcp"], required=True)
    parser.add_argument("--framer", choices=["rtu", "ascii"], default="rtu")
    parser.add_argument("--port", default="0")
    parser.add_argument("--unit", type=int, action="append")
    parser.add_argument("--status", type=lambda text: int(text, 0), default=0x21)
    parser.add_argument("--pelm-unit", type=int, action="append", default=[])
    parser.add_argument("--pelm-id", type=byte_list, default=b"\x88\x05\x00\x00")
    parser.add_argument("--id-text", type=byte_list, default=b"H\x05\x01\x07\x00\x00\x08")
    parser.add_argument("--registers", type=byte_list, default=b"",
                        help="initial bytes of the register block from register 0, high byte first")
    return parser.parse_args()


def make_context(args):
    words = [0] * 65536
    initial = args.registers + (b"\x00" if len(args.registers) % 2 else b"")
    for index in range(len(initial) // 2):
        words[index] = initial[2 * index] * 256 + initial[2 * index + 1]
    # One block behind every table, so that writes show in reads of both functions 3 and 4.
    block = ModbusSequentialDataBlock(0, words)
    slaves = {}
    for unit in args.unit or [1]:
        slave = ModbusSlaveContext(di=block, co=block, hr=block, ir=block, zero_mode=True)
        slave.reportSlaveIdData = args.id_text
        if unit in args.pelm_unit:
            slave.pelm_id = args.pelm_id
        slaves[unit] = slave
    return ModbusServerContext(slaves=slaves, single=False)


async def serve(args):
    global STATUS_BYTE
    STATUS_BYTE = args.status & 0xFF
    framer = ModbusAsciiFramer if args.framer == "ascii" else ModbusRtuFramer
    context = make_context(args)
    if args.transport == "serial":
        server = await StartAsyncSerialServer(context=context, framer=framer, port=args.port,
                                              baudrate=9600, defer_start=True)
    else:
        server = await StartAsyncTcpServer(context=context, framer=framer,
                                           address=("127.0.0.1", int(args.port)),
                                           defer_start=True, allow_reuse_address=True)
    server.decoder.register(StatusRequest)
    server.decoder.register(IdRequest)
    if args.transport == "serial":
        await server.start()
        print("READY", args.port, flush=True)
        await server.serve_forever()
        return
    task = asyncio.create_task(server.serve_forever())
    await server.serving
    print("READY", server.server.sockets[0].getsockname()[1], flush=True)
    await task


def main():
    logging.disable(logging.CRITICAL)
    args = parse_args()
    try:
        asyncio.run(serve(args))
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
