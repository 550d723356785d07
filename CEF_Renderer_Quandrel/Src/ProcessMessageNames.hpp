// Names of the process messages between the render process and the add-on.
// A reply is named after its request, followed by ReplySuccess or ReplyFailure.
#ifndef QUANDREL_PROCESSMESSAGENAMES_HPP
#define QUANDREL_PROCESSMESSAGENAMES_HPP

namespace ProcessMessageNames {

inline constexpr char GetPluginData[]        = "getPluginData";
inline constexpr char CallSearch[]           = "callSearch";
inline constexpr char CallImportProperties[] = "callImportProperties";

inline constexpr char ReplySuccess[] = "Success";
inline constexpr char ReplyFailure[] = "Failure";

}

#endif
