// A stand-in for Chromium's --remote-debugging-pipe end, for tests of what the
// browser process does with hostile messages: it answers every command with an
// empty result, and once the browser process has set itself up (its
// Browser.setDownloadBehavior) it sends the frames of the file named by
// $QUANDREL_FAKE_CHROMIUM_FRAMES (NUL-separated, as on the pipe). Every command
// it gets is appended to $QUANDREL_FAKE_CHROMIUM_LOG as one line of its JSON.
#include <json/json.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr int kCommands = 3, kEvents = 4;

bool WriteAll(const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(kEvents, data.data() + done, data.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FileText(const char* path) {
  std::ifstream in(path ? path : "", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Answer(const Json::Value& command) {
  Json::Value answer(Json::objectValue);
  answer["id"] = command["id"];
  answer["result"] = Json::Value(Json::objectValue);
  if (command.isMember("sessionId")) answer["sessionId"] = command["sessionId"];
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  WriteAll(Json::writeString(writer, answer) + '\0');
}

}  // namespace

int main() {
  const std::string frames = FileText(std::getenv("QUANDREL_FAKE_CHROMIUM_FRAMES"));
  const char* logPath = std::getenv("QUANDREL_FAKE_CHROMIUM_LOG");
  std::ofstream log(logPath ? logPath : "/dev/null", std::ios::app);
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  std::string buffer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(kCommands, chunk, sizeof chunk);
    if (n <= 0) return 0;
    buffer.append(chunk, static_cast<size_t>(n));
    for (size_t end; (end = buffer.find('\0')) != std::string::npos; buffer.erase(0, end + 1)) {
      Json::Value command;
      std::string errors;
      if (!reader->parse(buffer.data(), buffer.data() + end, &command, &errors) || !command.isObject()) continue;
      log << buffer.substr(0, end) << std::endl;
      const std::string method = command["method"].asString();
      if (method == "Browser.close") return 0;
      Answer(command);
      if (method == "Browser.setDownloadBehavior") WriteAll(frames);
    }
  }
}
