// The phone page of one room (its Id in the fragment): the room's buttons.
'use strict';

const $ = (id) => document.getElementById(id);
const roomId = decodeURIComponent(location.hash.slice(1));

async function api(path, options = {}) {
    const response = await fetch(path, {
        ...options,
        headers: {
            'Content-Type': 'application/json',
            Authorization: 'Bearer ' + localStorage.getItem('dovra.token'),
        },
    });
    const body = await response.json().catch(() => ({}));
    if (!response.ok) throw new Error(body.error || body.text || response.statusText);
    return body;
}

async function press(buttonId) {
    try {
        const answer = await api('/api/rooms/' + encodeURIComponent(roomId) + '/press', {
            method: 'POST',
            body: JSON.stringify({ button: buttonId }),
        });
        $('message').textContent = answer.text;
    } catch (error) {
        $('message').textContent = error.message;
    }
}

async function start() {
    $('title').textContent = roomId;
    try {
        const { pages } = await api('/api/rooms/' + encodeURIComponent(roomId) + '/buttons');
        for (const page of pages) {
            const section = document.createElement('section');
            const title = document.createElement('h2');
            title.textContent = page.title;
            section.append(title);
            for (const button of page.buttons) {
                const element = document.createElement('button');
                element.textContent = button.caption;
                element.onclick = () => press(button.id);
                section.append(element);
            }
            $('pages').append(section);
        }
    } catch (error) {
        $('message').textContent = error.message;
    }
}

start();
