// A room on a phone: its button pages as the console shows them, the master
// and microphone levels; each press goes through the service to the room.
'use strict';

const roomId = decodeURIComponent(location.hash.slice(1));

function say(text, kind = '') {
  const result = document.getElementById('result');
  result.textContent = text;
  result.dataset.kind = kind;
}

function answered(answer) {
  say(answer.text || '', answer.result === 'sent' ? 'sent' : 'busy');
}

async function press(buttonId, button) {
  button.disabled = true;
  say(t('sending'));
  try {
    answered(await api('POST', `/api/rooms/${encodeURIComponent(roomId)}/press`, { button: buttonId }));
  } catch (e) {
    say(t('failed') + e.message, 'failed');
  } finally {
    button.disabled = false;
  }
}

function showPage(pages, index) {
  const tabs = document.getElementById('tabs');
  for (const [i, tab] of [...tabs.children].entries()) tab.setAttribute('aria-selected', String(i === index));
  const area = document.getElementById('buttons');
  area.replaceChildren(...pages[index].buttons.map((b) => {
    const button = element('button', { class: 'press', text: b.caption, 'data-button': b.id });
    button.addEventListener('click', () => press(b.id, button));
    return button;
  }));
}

function showPages(pages) {
  const tabs = document.getElementById('tabs');
  tabs.replaceChildren(...pages.map((p, i) => {
    const tab = element('button', { class: 'tab', text: p.title, role: 'tab' });
    tab.addEventListener('click', () => showPage(pages, i));
    return tab;
  }));
  tabs.hidden = pages.length < 2;
  if (pages.length > 0) showPage(pages, 0);
}

function wireLevel(which, value) {
  const slider = document.getElementById(which);
  const output = document.getElementById(which + 'Value');
  if (value === null || value === undefined) {
    slider.closest('label').hidden = true;
    return;
  }
  slider.value = String(value);
  output.textContent = String(value);
  slider.addEventListener('input', () => { output.textContent = slider.value; });
  slider.addEventListener('change', async () => {
    try {
      answered(await api('POST', `/api/rooms/${encodeURIComponent(roomId)}/level`,
        { which, level: Number(slider.value) }));
    } catch (e) {
      say(t('failed') + e.message, 'failed');
    }
  });
}

async function start() {
  const problem = document.getElementById('problem');
  if (!roomId) {
    problem.textContent = t('noRoom');
    return;
  }
  if (!Token.get()) {
    location.href = '/#pair';
    return;
  }
  try {
    const rooms = await api('GET', '/api/rooms');
    const room = rooms.rooms.find((r) => r.id === roomId);
    if (room) {
      document.getElementById('roomName').textContent = room.name;
      document.title = room.name;
    }
    const data = await api('GET', `/api/rooms/${encodeURIComponent(roomId)}/buttons`);
    showPages(data.pages || []);
    wireLevel('master', data.master);
    wireLevel('mic', data.mic);
  } catch (e) {
    if (e.status === 401) { location.href = '/#pair'; return; }
    problem.textContent = t('failed') + e.message;
  }
  new Live(() => {}, (up) => showConnection(up)).open();
}

document.addEventListener('DOMContentLoaded', () => {
  translatePage();
  showConnection(false);
  start();
});
