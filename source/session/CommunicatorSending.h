#pragma once
// The one road by which the session hands a request to its communicator for sending.
// Any thread; the caller keeps its reference on the request. Nothing is reported back:
// answers and failures arrive as messages.
class IZTGRequest;

namespace ztg {

class ServerCommunicator;

/// Sends request over the communicator's trading connection; nothing without one.
void sendThroughCommunicator(ServerCommunicator &communicator, IZTGRequest *request);

} // namespace ztg
