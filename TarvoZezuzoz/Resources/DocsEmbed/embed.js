// The app's own doc editor page: it keeps the bridge's contract (ready, status, synced, peers,
// errors, task links and commands out; load, theme and the update calls in) and edits the doc's
// Markdown with a live preview. Without a demo text it edits an empty doc.
'use strict';
(() => {
  const post = (message) => window.webkit.messageHandlers.tarvo.postMessage(message);
  const state = { docId: '', tasks: new Map(), threads: [], decisions: [], goals: [], docGoal: null, loaded: false };
  const editor = () => document.getElementById('editor');

  const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');

  // Code spans first, then the ids of known tasks, each as a link the app opens.
  const inline = (text) => escape(text).split(/(`[^`]*`)/).map((part) => {
    if (part.startsWith('`') && part.endsWith('`') && part.length > 1)
      return '<code>' + part.slice(1, -1) + '</code>';
    return part.replace(/#?\b([A-Za-z]+-\d+)\b/g, (whole, id) => state.tasks.has(id)
      ? '<a class="task-link" href="task#task/' + id + '" data-task="' + id + '">' + id + '</a>' : whole);
  }).join('');

  const render = () => {
    const out = [];
    let list = false;
    const closeList = () => { if (list) { out.push('</ul>'); list = false; } };
    for (const line of editor().value.split('\n')) {
      let match;
      if ((match = /^(#{1,3})\s+(.*)$/.exec(line))) {
        closeList();
        const level = match[1].length;
        out.push('<h' + level + '>' + inline(match[2]) + '</h' + level + '>');
      } else if ((match = /^[-*]\s+\[([ xX])\]\s+(.*)$/.exec(line))) {
        if (!list) { out.push('<ul>'); list = true; }
        out.push('<li class="task">' + (match[1] === ' ' ? '☐ ' : '☑ ') + inline(match[2]) + '</li>');
      } else if ((match = /^[-*]\s+(.*)$/.exec(line))) {
        if (!list) { out.push('<ul>'); list = true; }
        out.push('<li>' + inline(match[1]) + '</li>');
      } else if ((match = /^>\s?(.*)$/.exec(line))) {
        closeList();
        out.push('<blockquote>' + inline(match[1]) + '</blockquote>');
      } else if (line.trim() === '') {
        closeList();
      } else {
        closeList();
        out.push('<p>' + inline(line) + '</p>');
      }
    }
    closeList();
    document.getElementById('preview').innerHTML = out.join('');
  };

  const setTasks = (tasks) => {
    state.tasks = new Map((Array.isArray(tasks) ? tasks : []).filter((t) => t && typeof t.id === 'string').map((t) => [t.id, t]));
    if (state.loaded) render();
  };

  window.tarvoDocs = {
    async load(args) {
      if (!args || typeof args.docId !== 'string')
        throw new Error('The doc has no id.');
      state.docId = args.docId;
      state.goals = args.goals || [];
      state.docGoal = args.docGoal ?? null;
      state.threads = args.threads || [];
      state.decisions = args.decisions || [];
      setTasks(args.tasks);
      post({ type: 'status', status: 'connected' });
      editor().value = (args.demo && typeof args.demo.markdown === 'string') ? args.demo.markdown : '';
      state.loaded = true;
      render();
      document.getElementById('waiting').hidden = true;
      document.getElementById('doc').hidden = false;
      post({ type: 'peers', peers: [] });
      post({ type: 'synced' });
      return true;
    },
    setTheme(theme) { document.body.classList.toggle('dark', theme === 'dark'); },
    updateThreads(threads) { state.threads = Array.isArray(threads) ? threads : []; },
    updateDecisions(decisions) { state.decisions = Array.isArray(decisions) ? decisions : []; },
    updateTasks(tasks) { setTasks(tasks); },
    updateGoals(goals, docGoal) { state.goals = Array.isArray(goals) ? goals : []; state.docGoal = docGoal ?? null; },
    focus() { editor().focus(); },
    destroy() { state.loaded = false; },
    // What the page holds, for whoever looks at it from the app's side.
    snapshot() {
      return { docId: state.docId, text: editor().value, tasks: [...state.tasks.keys()], threads: state.threads.length,
               decisions: state.decisions.length, goals: state.goals, docGoal: state.docGoal,
               dark: document.body.classList.contains('dark') };
    },
  };

  document.addEventListener('DOMContentLoaded', () => {
    const theme = new URLSearchParams(location.search).get('theme');
    document.body.classList.toggle('dark', theme === 'dark');
    editor().addEventListener('input', render);
    document.getElementById('preview').addEventListener('click', (event) => {
      const link = event.target.closest('a[data-task]');
      if (!link) return;
      event.preventDefault();
      post({ type: 'openTask', id: link.dataset.task });
    });
    document.getElementById('comment').addEventListener('submit', (event) => {
      event.preventDefault();
      const field = document.getElementById('comment-text');
      const text = field.value.trim();
      if (!text) return;
      post({ type: 'command', command: { type: 'doc.comment', doc: state.docId, text } });
      field.value = '';
    });
    post({ type: 'status', status: 'connecting' });
    post({ type: 'ready' });
  });
})();
