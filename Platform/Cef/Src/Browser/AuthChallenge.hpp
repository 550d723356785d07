#ifndef CEF_STANDIN_AUTHCHALLENGE_HPP
#define CEF_STANDIN_AUTHCHALLENGE_HPP

#include <json/json.h>

#include <atomic>
#include <string>

#include "include/cef_auth_callback.h"

namespace cefstandin {

// Where a challenge comes from, read from Fetch.authRequired's authChallenge.
struct AuthOrigin {
  bool isProxy = false;
  std::string host;
  int port = 0;
  std::string realm, scheme;
};
AuthOrigin ReadAuthChallenge(const Json::Value& authChallenge);

// The answer to one Fetch.authRequired of a page session: the first of
// Continue and Cancel answers, later calls do nothing; dropped unanswered it
// cancels. Any thread. Credentials go to Chromium only, never to the log.
class AuthCallbackImpl : public CefAuthCallback {
 public:
  AuthCallbackImpl(std::string sessionId, std::string requestId)
      : sessionId_(std::move(sessionId)), requestId_(std::move(requestId)) {}
  ~AuthCallbackImpl() override { Cancel(); }

  void Continue(const CefString& username, const CefString& password) override;
  void Cancel() override;

 private:
  void Answer(Json::Value response);

  const std::string sessionId_, requestId_;
  std::atomic<bool> answered_{false};
  IMPLEMENT_REFCOUNTING(AuthCallbackImpl);
};

}  // namespace cefstandin

#endif
