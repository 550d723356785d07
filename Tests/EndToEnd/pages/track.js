// Helpers of the test pages. outcomes[label] follows a Promise's state;
// holdUntilReleased() stops the page's current task until the test lets it go
// on (a synchronous request that the test server answers only then).
window.outcomes = {};
window.track = function (label, promise) {
  outcomes[label] = { state: "pending" };
  promise.then(function (value) { outcomes[label] = { state: "fulfilled", value: value }; },
               function (error) { outcomes[label] = { state: "rejected", value: String(error) }; });
};
window.holdUntilReleased = function () {
  var request = new XMLHttpRequest();
  request.open("GET", "/hold", false);
  request.send();
};
