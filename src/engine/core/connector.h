#pragma once

// Public API
//   class connector
//       connector(UPlug* from, UPlug* to);    // joins the lists of both plugs
//       ~connector();                         // leaves both, and the receiver's queue
//       UPlug* const from; UPlug* const to;

class UPlug;

/// One connection between an output and an input. It is listed by both plugs; deleting it
/// takes it out of both lists, out of the input array of a multi-connection input, and out of
/// the receiving unit's queue, so no state change can ever reach a unit for a connection that no
/// longer exists.
class connector {
public:
    connector(UPlug* from, UPlug* to);
    connector(const connector&) = delete;
    connector& operator=(const connector&) = delete;
    ~connector();

    UPlug* const from;
    UPlug* const to;
};
