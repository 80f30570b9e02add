#pragma once
// One connection between an output and an input, which on deletion removes every trace of itself
// so that no state change arrives for a connection that is gone.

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
