// Runs first in every frame of a doc page, in the page's own world. It gives the page its "tarvo"
// message handler and reports the frame's problems as "frame" messages. Messages leave as JSON text
// in a document event that only the app's relay, in a world of its own, hands to the app. A frame
// below the top one sends its messages up to the top window, where the relay marks them as a
// subframe's whoever sent them; only the top frame's own messages count as the page's.
(() => {
  const isTop = window === window.top;
  const send = (body) => {
    try {
      const json = JSON.stringify(body);
      if (isTop)
        document.dispatchEvent(new CustomEvent('tarvo:message', { detail: json }));
      else
        window.top.postMessage({ 'tarvo.subframe': json }, '*');
    } catch (error) {
      // A body that cannot be written as JSON goes nowhere.
    }
  };
  const handlers = (window.webkit = window.webkit || {}).messageHandlers = window.webkit.messageHandlers || {};
  Object.defineProperty(handlers, 'tarvo', { value: Object.freeze({ postMessage: send }) });

  const frame = String(location.href).split('?')[0];
  const report = (detail) => send({ type: 'frame', frame, detail });
  addEventListener('error', (event) => {
    const target = event.target || {};
    const what = event.message || target.src || target.href || '?';
    report('error ' + what + ' ' + (event.filename || '') + ':' + (event.lineno || 0));
  }, true);
  addEventListener('unhandledrejection', (event) => {
    const reason = event.reason;
    report('unhandledrejection ' + ((reason && reason.message) || reason));
  });
  document.addEventListener('securitypolicyviolation', (event) => {
    report('csp ' + event.violatedDirective + ' blocked ' + (event.blockedURI || 'inline'));
  });
  if (isTop)
    addEventListener('message', (event) => {
      const data = event.data;
      if (!data || data.type !== 'tarvo.diagram.state') return;
      let detail = 'diagram ' + (data.event || '');
      if (data.message) detail += ' ' + String(data.message).split('\n')[0];
      report(detail);
    });
})();
