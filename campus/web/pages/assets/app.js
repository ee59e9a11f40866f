// The dashboard: every room as a tile, live; the open events; for
// technicians the actions on the chosen rooms and a room's history.
'use strict';

const state = { me: null, rooms: new Map(), events: new Map(), chosen: new Set() };

function showPairing() {
  document.getElementById('pairing').hidden = false;
  document.getElementById('dashboard').hidden = true;
  const fromUrl = new URLSearchParams(location.hash.slice(1)).get('code');
  if (fromUrl) document.getElementById('pairCode').value = fromUrl;
}

async function pair(event) {
  event.preventDefault();
  const error = document.getElementById('pairError');
  error.textContent = '';
  try {
    const answer = await api('POST', '/api/pair', {
      code: document.getElementById('pairCode').value.trim(),
      name: document.getElementById('pairName').value.trim(),
    });
    Token.set(answer.token);
    history.replaceState(null, '', location.pathname);
    await start();
  } catch (e) {
    error.textContent = t('pairFailed') + e.message;
  }
}

function isTechnician() {
  return state.me && state.me.role === 'technician';
}

function lampBar(room) {
  if (room.lampHours === null || room.lampHours === undefined) return null;
  const limit = room.lampLimitHours || 0;
  const bar = element('div', { class: 'lamp' });
  const fill = element('div', { class: 'fill' });
  const share = limit > 0 ? Math.min(1, room.lampHours / limit) : 0;
  fill.style.width = `${Math.round(share * 100)}%`;
  if (limit > 0 && room.lampHours >= limit) fill.classList.add('over');
  bar.append(fill);
  const label = element('span', {
    class: 'lamp-text',
    text: limit > 0 ? t('lampOf', { hours: room.lampHours, limit }) : t('lamp', { hours: room.lampHours }),
  });
  return element('div', { class: 'lamp-line' }, bar, label);
}

function tile(room) {
  const el = element('article', { class: 'tile', 'data-room': room.id, 'data-state': room.state });
  const choose = element('input', { type: 'checkbox', class: 'choose', checked: state.chosen.has(room.id) });
  choose.hidden = !isTechnician();
  choose.setAttribute('aria-label', room.name);
  choose.addEventListener('change', () => {
    if (choose.checked) state.chosen.add(room.id); else state.chosen.delete(room.id);
    showChosen();
  });
  const title = element('h3', { text: room.name });
  title.addEventListener('click', () => showHistory(room.id));
  const stateLine = element('p', { class: 'state' },
    element('span', { class: 'dot' }),
    element('span', { class: 'state-text', text: t('state_' + room.state) }),
    room.since ? element('span', { class: 'since', text: ' ' + t('since', { time: localTime(room.since) }) }) : null);
  const facts = element('p', { class: 'facts', text: [room.model, room.firmware].filter(Boolean).join(' · ') });
  const backup = element('p', {
    class: 'backup',
    text: room.lastBackup ? t('lastBackup', { time: localTime(room.lastBackup) }) : t('noBackup'),
  });
  const events = element('ul', { class: 'tile-events' });
  for (const e of room.openEvents || []) events.append(element('li', { text: e.text }));
  el.append(choose, title, stateLine, facts, lampBar(room), backup, events);
  return el;
}

function filtered() {
  const name = document.getElementById('filterName').value.trim().toLowerCase();
  const wanted = document.getElementById('filterState').value;
  return [...state.rooms.values()].filter((r) =>
    (!name || r.name.toLowerCase().includes(name)) && (!wanted || r.state === wanted));
}

function drawRooms() {
  const list = document.getElementById('rooms');
  const shown = filtered().sort((a, b) => a.name.localeCompare(b.name, 'zh-CN', { numeric: true }));
  list.replaceChildren(...shown.map(tile));
  document.getElementById('counts').textContent = t('counts', { shown: shown.length, all: state.rooms.size });
}

function updateRoom(room) {
  state.rooms.set(room.id, room);
  const old = document.querySelector(`.tile[data-room="${CSS.escape(room.id)}"]`);
  const visible = filtered().some((r) => r.id === room.id);
  if (old && visible) old.replaceWith(tile(room));
  else drawRooms();
}

function drawEvents() {
  const list = document.getElementById('events');
  const open = [...state.events.values()].filter((e) => !e.closed && !e.acknowledged)
    .sort((a, b) => a.id - b.id);
  if (open.length === 0) {
    list.replaceChildren(element('li', { class: 'none', text: t('noEvents') }));
    return;
  }
  list.replaceChildren(...open.map((e) => {
    const item = element('li', { 'data-event': String(e.id) },
      element('span', { class: 'when', text: localTime(e.opened) }),
      element('span', { class: 'room', text: e.roomName || '' }),
      element('span', { class: 'text', text: e.text }));
    if (isTechnician()) {
      const ack = element('button', { class: 'ack', text: t('ack') });
      ack.addEventListener('click', async () => {
        ack.disabled = true;
        try {
          await api('POST', `/api/events/${e.id}/ack`);
          e.acknowledged = new Date().toISOString();
          drawEvents();
        } catch (err) {
          ack.disabled = false;
          ack.title = err.message;
        }
      });
      item.append(ack);
    }
    return item;
  }));
}

function showChosen() {
  document.getElementById('chosen').textContent = t('chosen', { n: state.chosen.size });
  for (const b of document.querySelectorAll('#actions button')) b.disabled = state.chosen.size === 0;
}

async function runAction(action, label) {
  const ids = [...state.chosen].filter((id) => state.rooms.has(id));
  const names = ids.map((id) => state.rooms.get(id).name).join('、');
  const dialog = document.getElementById('confirm');
  document.getElementById('confirmText').textContent = t('confirmAction', { action: label, rooms: names });
  dialog.returnValue = '';
  dialog.showModal();
  const answer = await new Promise((resolve) => dialog.addEventListener('close', () => resolve(dialog.returnValue), { once: true }));
  if (answer !== 'ok') return;
  try {
    await api('POST', '/api/actions', { action, rooms: ids });
  } catch (e) {
    alert(t('failed') + e.message);
  }
}

// The room's states and lamp hours over 30 days, drawn as SVG.
async function showHistory(roomId) {
  const room = state.rooms.get(roomId);
  const panel = document.getElementById('history');
  document.getElementById('historyTitle').textContent = t('history', { room: room ? room.name : roomId });
  panel.hidden = false;
  const chart = document.getElementById('historyChart');
  chart.replaceChildren();
  let data;
  try {
    data = await api('GET', `/api/rooms/${encodeURIComponent(roomId)}/history?days=30`);
  } catch (e) {
    chart.textContent = t('failed') + e.message;
    return;
  }
  chart.append(historySvg(data.checks || []));
}

function historySvg(checks) {
  const ns = 'http://www.w3.org/2000/svg';
  const width = 600, height = 160, stripe = 16;
  const svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('viewBox', `0 0 ${width} ${height}`);
  svg.setAttribute('role', 'img');
  if (checks.length === 0) return svg;
  const times = checks.map((c) => Date.parse(c.at));
  const first = Math.min(...times), last = Math.max(...times, first + 1);
  const x = (time) => ((time - first) / (last - first)) * (width - 2);
  checks.forEach((c, i) => {
    const next = i + 1 < checks.length ? times[i + 1] : last;
    const rect = document.createElementNS(ns, 'rect');
    rect.setAttribute('x', String(x(times[i])));
    rect.setAttribute('y', String(height - stripe));
    rect.setAttribute('width', String(Math.max(1, x(next) - x(times[i]))));
    rect.setAttribute('height', String(stripe));
    rect.setAttribute('class', 'state-' + c.state);
    svg.append(rect);
  });
  const lamps = checks.filter((c) => c.lampHours !== null && c.lampHours !== undefined);
  if (lamps.length > 0) {
    const top = Math.max(...lamps.map((c) => c.lampHours), 1);
    const y = (hours) => (height - stripe - 8) * (1 - hours / top) + 4;
    const line = document.createElementNS(ns, 'polyline');
    line.setAttribute('points', lamps.map((c) => `${x(Date.parse(c.at))},${y(c.lampHours)}`).join(' '));
    line.setAttribute('class', 'lamp-line');
    svg.append(line);
    const label = document.createElementNS(ns, 'text');
    label.setAttribute('x', '4');
    label.setAttribute('y', '14');
    label.textContent = `${t('lampHours')}: ${lamps[lamps.length - 1].lampHours}`;
    svg.append(label);
  }
  return svg;
}

// Technicians pair others (up to their own role; the chosen rooms, or every
// room when none is chosen) and revoke devices.
async function drawDevices() {
  const list = document.getElementById('devices');
  let data;
  try {
    data = await api('GET', '/api/devices');
  } catch (e) {
    list.replaceChildren(element('li', { class: 'none', text: t('failed') + e.message }));
    return;
  }
  list.replaceChildren(...data.devices.map((d) => {
    const rooms = Array.isArray(d.rooms)
      ? d.rooms.map((id) => (state.rooms.get(id) || { name: id }).name).join('、')
      : t('allRooms');
    const item = element('li', { 'data-device': String(d.id) },
      element('span', { class: 'text', text: `${d.name} · ${t(d.role)} · ${rooms}` }),
      element('span', { class: 'when', text: localTime(d.lastUse || d.created) }));
    if (String(d.id) !== String(state.me.device)) {
      const revoke = element('button', { class: 'revoke', text: t('revoke') });
      revoke.addEventListener('click', async () => {
        if (!confirm(t('confirmRevoke', { name: d.name }))) return;
        try {
          await api('DELETE', `/api/devices/${encodeURIComponent(d.id)}`);
        } catch (e) {
          alert(t('failed') + e.message);
        }
        drawDevices();
      });
      item.append(revoke);
    }
    return item;
  }));
}

async function pairOther(event) {
  event.preventDefault();
  const issued = document.getElementById('pairIssued');
  const rooms = state.chosen.size > 0 ? [...state.chosen] : '*';
  try {
    const answer = await api('POST', '/api/pairing', { role: document.getElementById('pairRole').value, rooms });
    issued.textContent = t('issued', { code: answer.code, time: localTime(answer.expires), url: answer.url });
  } catch (e) {
    issued.textContent = t('failed') + e.message;
  }
}

function onLive(message) {
  if (message.type === 'room' && message.room) updateRoom(message.room);
  if (message.type === 'event' && message.event) {
    state.events.set(message.event.id, message.event);
    drawEvents();
  }
}

async function start() {
  if (!Token.get()) {
    showPairing();
    return;
  }
  try {
    state.me = await api('GET', '/api/me');
  } catch (e) {
    if (e.status === 401) { showPairing(); return; }
    throw e;
  }
  document.getElementById('pairing').hidden = true;
  document.getElementById('dashboard').hidden = false;
  document.getElementById('who').textContent = `${state.me.name} · ${t(state.me.role)}`;
  document.getElementById('actions').hidden = !isTechnician();
  const [rooms, events] = await Promise.all([api('GET', '/api/rooms'), api('GET', '/api/events?open=1')]);
  state.rooms = new Map(rooms.rooms.map((r) => [r.id, r]));
  state.events = new Map(events.events.map((e) => [e.id, e]));
  drawRooms();
  drawEvents();
  showChosen();
  document.getElementById('devicesPanel').hidden = !isTechnician();
  if (isTechnician()) drawDevices();
  new Live(onLive, (up) => showConnection(up)).open();
}

document.addEventListener('DOMContentLoaded', () => {
  translatePage();
  showConnection(false);
  document.getElementById('pairForm').addEventListener('submit', pair);
  document.getElementById('pairOther').addEventListener('submit', pairOther);
  document.getElementById('filterName').addEventListener('input', drawRooms);
  document.getElementById('filterState').addEventListener('change', drawRooms);
  document.getElementById('historyClose').addEventListener('click', () => { document.getElementById('history').hidden = true; });
  for (const b of document.querySelectorAll('#actions button'))
    b.addEventListener('click', () => runAction(b.dataset.action, b.textContent));
  start().catch((e) => {
    document.getElementById('pairError').textContent = t('failed') + e.message;
  });
});
