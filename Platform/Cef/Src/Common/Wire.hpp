// The link between the browser process and the render process: one stream
// socket, NUL-terminated frames. The first byte of a frame tells its kind:
//   'C' a CDP message (JSON) relayed as is: commands of the render process to
//       Chromium, responses and page-session events from Chromium;
//   'M' a control message (JSON object with "t", see below).
// Control messages, browser -> render:
//   {"t":"attach","b":id,"s":sessionId,"target":targetId,"popup":bool}
//   {"t":"detach","b":id}           the browser is closing
//   {"t":"pm","b":id,"m":message}   a process message (ProcessMessageImpl wire form)
//   {"t":"script","b":id,"f":frameId,"s":script,"u":userGesture,"g":objectGroup,"n":n}
//                                   run script in the frame ("" the main frame), in
//                                   order with the process messages; n != 0: answer it
// render -> browser:
//   {"t":"ready","b":id}            the session is set up; the page may load
//   {"t":"pm","b":id,"m":message}
//   {"t":"scriptResult","b":id,"n":n,"r":response}  as Runtime.evaluate's response
#ifndef CEF_STANDIN_WIRE_HPP
#define CEF_STANDIN_WIRE_HPP

namespace cefstandin {

constexpr char kCdpFrame = 'C';
constexpr char kControlFrame = 'M';

// CDP command ids: the browser process uses ids below this, the render
// process ids from it on, so responses find their way without rewriting.
constexpr long long kRendererIdBase = 1000000000LL;

// The switch that hands the render process its socket's descriptor.
constexpr const char* kIpcFdSwitch = "cef-standin-ipc-fd";

}  // namespace cefstandin

#endif
