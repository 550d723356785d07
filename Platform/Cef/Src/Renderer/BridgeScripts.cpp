#include "Renderer/BridgeScripts.hpp"

namespace cefstandin {

// Not in a popup's initial empty document: Chromium runs the script there at
// once when it is added, inside the opener's window.open, and a pause at that
// point never ends properly (the opener's call never returns).
const char* const kNewDocumentSource = R"JS((function __cefNewDocument() {
  if (window.opener && location.href === 'about:blank') return;
  var held = 0;
  debugger;
  if (held) return;
  var apply = Reflect.apply, disconnect = MutationObserver.prototype.disconnect;
  new MutationObserver(function __cefLateDocument(records, observer) {
    var held = 0;
    debugger;
    if (held) apply(disconnect, observer, []);
  }).observe(document, {__proto__: null, childList: true, subtree: true});
})();
//# sourceURL=cef-standin://new-document)JS";

// Values cross as descriptors (JSON): null, booleans, finite numbers and
// strings as themselves; ["u"] undefined; ["n", text] NaN, Infinity, -0;
// ["b", text] a bigint; ["o", handle, kind] an object kept in the handle table
// (kind: object, function, settler (a Promise's resolve or reject), array,
// date, symbol); ["g"] (from the renderer only) the global object.
//
// __cefPause(payload) hands the payload to the renderer through the binding
// and stops. The renderer writes `slot` (an object with all of k, v, f, p,
// fn, t, a, c, so that no read reaches a prototype) and resumes: k "r"
// returns v, "e" throws v, "j" runs fn with this t and arguments a, or
// the code c, outside the pause (so that it may call native functions) and
// stops again with ["d", 1, result] or ["d", 0, error text]. f: handles to
// free (after p); p: calls of Promise settlers that native code made
// meanwhile, made first ([function, arguments] each). slot still null: the
// task is done, or no pause happened (code run by the renderer inside another
// pause).
// Payloads: ["c", handlerId, this, args...] a native call, ["t"] a task,
// ["z"] after a job: the stop that should have followed did not happen.
// o([frees, op, a, b, c, d, settles]) (settles: as p above, made before
// anything else; may be absent) answers [1, result] or [0, error text];
// v(handle) gives the object itself (for a CDP object id).
const char* const kBridgeSource = R"JS((function() {
  var G = globalThis, binding = G.__cefStandinNative;
  if (typeof binding === 'function') delete G.__cefStandinNative;
  else binding = function() {};
  var apply = Reflect.apply, defineProperty = Object.defineProperty, keys = Object.keys,
      isArray = Array.isArray, stringify = JSON.stringify, ErrorCtor = Error, ArrayCtor = Array,
      StringCtor = String, BigIntCtor = G.BigInt, getTime = Date.prototype.getTime,
      indexOf = String.prototype.indexOf, slice = String.prototype.slice, indirectEval = G.eval,
      functionText = Function.prototype.toString,
      post = MessagePort.prototype.postMessage;
  var handles = {__proto__: null}, next = 2;
  handles[1] = G;

  function keep(v) { var h = next++; handles[h] = v; return h; }
  function isDate(v) { try { apply(getTime, v, []); return true; } catch (e) { return false; } }
  // A Promise's resolve or reject function (anonymous, built in, no
  // prototype): calling it runs no page script at once.
  function isSettler(f) {
    try {
      return f.name === '' && !('prototype' in f) && apply(functionText, f, []) === 'function () { [native code] }';
    } catch (e) {
      return false;
    }
  }
  function kind(v) {
    if (typeof v === 'function') return isSettler(v) ? 'settler' : 'function';
    return isArray(v) ? 'array' : isDate(v) ? 'date' : 'object';
  }
  function enc(v) {
    switch (typeof v) {
      case 'string': return stringify(v);
      case 'boolean': return v ? 'true' : 'false';
      case 'number':
        if (v !== v || v === 1 / 0 || v === -1 / 0) return '["n","' + v + '"]';
        return v === 0 && 1 / v < 0 ? '["n","-0"]' : '' + v;
      case 'undefined': return '["u"]';
      case 'bigint': return '["b","' + v + '"]';
      case 'symbol': return '["o",' + keep(v) + ',"symbol"]';
      default:
        if (v === null) return 'null';
        if (v === G) return '["o",1,"object"]';
        return '["o",' + keep(v) + ',"' + kind(v) + '"]';
    }
  }
  function dec(d) {
    if (d === null || typeof d !== 'object') return d;
    switch (d[0]) {
      case 'o': return handles[d[1]];
      case 'g': return G;
      case 'n': return +d[1];
      case 'b': return BigIntCtor(d[1]);
      default: return undefined;
    }
  }
  function decList(list) {
    var out = {__proto__: null, length: list.length};
    for (var i = 0; i < list.length; i++) out[i] = dec(list[i]);
    return out;
  }
  function free(list) {
    if (list) for (var i = 0; i < list.length; i++) if (list[i] !== 1) delete handles[list[i]];
  }
  function errorText(e) {
    try {
      var s = e !== null && (typeof e === 'object' || typeof e === 'function') ? e.stack : undefined;
      if (typeof s !== 'string') s = StringCtor(e);
      var n = apply(indexOf, s, ['\n']);
      return n < 0 ? s : apply(slice, s, [0, n]);
    } catch (x) {
      return 'exception';
    }
  }
  function call(fn, self, args) { return apply(dec(fn), dec(self), decList(args)); }
  // A settler neither throws nor runs page script at once.
  function settle(list) {
    if (list) for (var i = 0; i < list.length; i++) try { call(list[i][0], ['g'], list[i][1]); } catch (e) {}
  }

  // The renderer's answer to a pause, written into the bridge's closure (a
  // heap slot, which it can write also when V8 has optimised the paused
  // function; a local of it it cannot).
  var slot = null, port = null;
  function __cefPause(payload) {
    var afterJob = false, w, out;
    binding(payload);
    for (;;) {
      slot = null;
      debugger;
      w = slot;
      slot = null;
      if (w === null) {
        // No pause happened (inside another pause, or Chromium skips them in
        // a task that has started a navigation): the renderer must not wait.
        if (afterJob) binding('["z"]');
        return null;
      }
      settle(w.p);
      free(w.f);
      if (w.k !== 'j') return w;
      try {
        out = '["d",1,' + enc(w.c !== null ? indirectEval(w.c) : call(w.fn, w.t, w.a)) + ']';
      } catch (e) {
        out = '["d",0,' + stringify(errorText(e)) + ']';
      }
      binding(out);
      afterJob = true;
    }
  }

  function makeFunction(id, name) {
    var f = function() {
      var p = '["c",' + id + ',' + enc(this);
      for (var i = 0; i < arguments.length; i++) p += ',' + enc(arguments[i]);
      var w = __cefPause(p + ']');
      if (w === null) throw new ErrorCtor(name + ': native functions cannot be called from here');
      if (w.k === 'e') throw new ErrorCtor(w.v);
      return dec(w.v);
    };
    defineProperty(f, 'name', {__proto__: null, value: name});
    return f;
  }

  var channel = new MessageChannel();
  port = channel.port1;
  channel.port2.onmessage = function() { __cefPause('["t"]'); };

  var ops = {__proto__: null,
    x: function() { return null; },
    g: function(h, k) { return handles[h][k]; },
    s: function(h, k, v, a) {
      if (!a) handles[h][k] = dec(v);
      else defineProperty(handles[h], k, {__proto__: null, value: dec(v), writable: !(a & 1), enumerable: !(a & 2),
                                          configurable: !(a & 4)});
      return true;
    },
    h: function(h, k) { return k in handles[h]; },
    d: function(h, k) { return delete handles[h][k]; },
    l: function(h) { return handles[h].length; },
    n: function(h) { return handles[h].name; },
    c: call,
    q: function(h, v) { return handles[h] === dec(v); },
    O: function() { return {}; },
    A: function(n) { return new ArrayCtor(n); },
    F: makeFunction,
    e: function(code) { return indirectEval(code); }
  };
  return {__proto__: null,
    o: function(q) {
      try {
        settle(q[6]);
        free(q[0]);
        if (q[1] === 'k') {
          var names = keys(handles[q[2]]), text = '[1,[';
          for (var i = 0; i < names.length; i++) text += (i ? ',' : '') + stringify(names[i]);
          return text + ']]';
        }
        return '[1,' + enc(ops[q[1]](q[2], q[3], q[4], q[5])) + ']';
      } catch (e) {
        return '[0,' + stringify(errorText(e)) + ']';
      }
    },
    t: function() { apply(post, port, [0]); },
    v: function(h) { return handles[h]; }
  };
})()
//# sourceURL=cef-standin://bridge)JS";

}  // namespace cefstandin
