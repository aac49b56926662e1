// Runs in the top frame of a doc page in the app's own world, after the web channel's client. It
// hands each message of the page's "tarvo" handler to the app, saying whether the top frame sent it:
// a message that came up from another frame is a subframe's.
(() => {
  if (window !== window.top || typeof qt === 'undefined' || !qt.webChannelTransport) return;
  const waiting = [];
  let bridge = null;
  const forward = (json, mainFrame) => {
    if (bridge) bridge.post(json, mainFrame);
    else waiting.push([json, mainFrame]);
  };
  new QWebChannel(qt.webChannelTransport, (channel) => {
    bridge = channel.objects.tarvo;
    for (const [json, mainFrame] of waiting.splice(0)) bridge.post(json, mainFrame);
  });
  document.addEventListener('tarvo:message', (event) => {
    if (typeof event.detail === 'string') forward(event.detail, true);
  });
  addEventListener('message', (event) => {
    const data = event.data;
    if (data && typeof data['tarvo.subframe'] === 'string') forward(data['tarvo.subframe'], false);
  });
})();
