// Installed by the shell before any page script runs. It turns the web channel to the shell's
// command bridge into one frozen global, window.__COFFERMASTER_IPC__, with two functions:
//   invoke(command, args) -> Promise      (rejects with the shell's text)
//   listen(event, handler) -> Promise<unlisten>
// `QWebChannel` is defined just above this text inside the same function scope, so it never
// becomes a global of the page.
const transport = window.qt && window.qt.webChannelTransport;
if (transport) {
  const pending = new Map();
  const listeners = new Map();
  let nextRequest = 1;

  const bridgeReady = new Promise((resolve) => {
    new QWebChannel(transport, (channel) => {
      const bridge = channel.objects.coffermasterBridge;
      bridge.settled.connect((requestId, ok, valueJson) => {
        const request = pending.get(requestId);
        if (!request) return;
        pending.delete(requestId);
        const value = JSON.parse(valueJson);
        if (ok) request.resolve(value);
        else request.reject(typeof value === 'string' ? value : JSON.stringify(value));
      });
      bridge.emitted.connect((event, payloadJson) => {
        const payload = JSON.parse(payloadJson);
        for (const handler of (listeners.get(event) || new Map()).values()) {
          try {
            handler(payload);
          } catch (error) {
            console.error(error);
          }
        }
      });
      resolve(bridge);
    });
  });

  const ipc = Object.freeze({
    invoke(command, args) {
      return bridgeReady.then(
        (bridge) =>
          new Promise((resolve, reject) => {
            const requestId = nextRequest++;
            pending.set(requestId, { resolve, reject });
            bridge.invoke(requestId, String(command), JSON.stringify(args === undefined ? {} : args));
          }),
      );
    },
    listen(event, handler) {
      const name = String(event);
      // The shell sends an event only while it knows of a listener for it.
      return ipc.invoke('plugin:event|listen', { event: name }).then((id) => {
        if (!listeners.has(name)) listeners.set(name, new Map());
        listeners.get(name).set(id, handler);
        return () => {
          listeners.get(name)?.delete(id);
          return ipc.invoke('plugin:event|unlisten', { event: name, id }).then(() => undefined);
        };
      });
    },
  });

  Object.defineProperty(window, '__COFFERMASTER_IPC__', {
    value: ipc,
    writable: false,
    configurable: false,
    enumerable: false,
  });
}
