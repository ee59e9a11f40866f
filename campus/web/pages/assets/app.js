// The dashboard: pairs this browser with a code, then lists its rooms and
// keeps them up to date through the WebSocket.
'use strict';

const tokenKey = 'dovra.token';
const $ = (id) => document.getElementById(id);

function say(text) {
    $('message').textContent = text;
}

async function api(path, options = {}) {
    const headers = { 'Content-Type': 'application/json' };
    const token = localStorage.getItem(tokenKey);
    if (token) headers.Authorization = 'Bearer ' + token;
    const response = await fetch(path, { ...options, headers });
    const body = await response.json().catch(() => ({}));
    if (response.status === 401) localStorage.removeItem(tokenKey);
    if (!response.ok) throw new Error(body.error || response.statusText);
    return body;
}

function showPairing() {
    $('pair').hidden = false;
    $('pair').onsubmit = async (event) => {
        event.preventDefault();
        try {
            const paired = await api('/api/pair', {
                method: 'POST',
                body: JSON.stringify({ code: $('code').value.trim(), name: $('name').value.trim() }),
            });
            localStorage.setItem(tokenKey, paired.token);
            $('pair').hidden = true;
            history.replaceState(null, '', '/');
            start();
        } catch (error) {
            say(error.message);
        }
    };
}

function roomRow(room) {
    const row = document.createElement('tr');
    row.id = 'room-' + room.id;
    const link = document.createElement('a');
    link.href = '/room.html#' + encodeURIComponent(room.id);
    link.textContent = room.name;
    const cells = [link, room.state, room.since || '-', room.lampHours ?? '-',
                   room.openEvents.map((e) => e.kind).join(', ')];
    for (const value of cells) {
        const cell = document.createElement('td');
        if (value instanceof Node) cell.append(value); else cell.textContent = value;
        row.append(cell);
    }
    row.className = room.state;
    return row;
}

function showRoom(room) {
    const row = roomRow(room);
    const old = document.getElementById(row.id);
    if (old) old.replaceWith(row); else document.querySelector('#rooms tbody').append(row);
}

function listen() {
    const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
    const socket = new WebSocket(scheme + location.host + '/ws');
    socket.onopen = () => socket.send(JSON.stringify({ type: 'hello', token: localStorage.getItem(tokenKey) }));
    socket.onmessage = (message) => {
        const data = JSON.parse(message.data);
        if (data.type === 'room') showRoom(data.room);
        if (data.type === 'event') loadRooms();
    };
    socket.onclose = (close) => {
        say(close.reason || 'disconnected');
        if (close.code === 4001) localStorage.removeItem(tokenKey);
        else setTimeout(listen, 5000);
    };
}

async function loadRooms() {
    const { rooms } = await api('/api/rooms');
    $('rooms').hidden = false;
    rooms.forEach(showRoom);
}

async function start() {
    if (!localStorage.getItem(tokenKey) || location.hash === '#pair') {
        showPairing();
        return;
    }
    try {
        await loadRooms();
        listen();
    } catch (error) {
        say(error.message);
        if (!localStorage.getItem(tokenKey)) showPairing();
    }
}

start();
