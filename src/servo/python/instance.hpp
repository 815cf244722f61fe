// A controller instance: the lock held for one bus transaction, the class
// record its methods are found in, the protocol handler and the port.
#pragma once

#include "dynamixel_protocol/handler.hpp"
#include "feetech_protocol/handler.hpp"
#include "serial/serial_link.hpp"
#include "servo/python/methods.hpp"

namespace tarvik::servo::python {

template <class Handler>
struct Controller {
    Handler handler;
    serial::SerialLink port;
};

template <class Handler>
struct ControllerObject {
    PyObject_HEAD
    PyMutex lock;  // held for one whole bus transaction
    ClassRecord* record;  // its class's, for the methods and the Pid class
    Controller<Handler> controller;
};

using DynamixelObject = ControllerObject<dynamixel_protocol::DynamixelProtocolHandler>;
using FeetechObject = ControllerObject<feetech_protocol::FeetechProtocolHandler>;

}  // namespace tarvik::servo::python
