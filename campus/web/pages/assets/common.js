// What both pages share: their texts in two languages, the device token,
// requests to the service and the live connection.
'use strict';

const Texts = {
  zh: {
    title: '教室总览', pairTitle: '配对此设备',
    pairHelp: '在服务所在的电脑上运行 dovra-campus --pair，输入显示的 6 位数字。',
    pairCode: '配对码', pairName: '设备名称', pairButton: '配对', pairFailed: '配对失败：',
    filterName: '按名称筛选', stateAll: '全部状态',
    'state_answers': '在线', 'state_offline': '离线', 'state_no-answer': '无应答',
    'state_in-use': '在用', 'state_not-checked': '未检查',
    actionCheck: '立即检查', actionBackup: '立即备份', actionOff: '关机', actionOn: '开机',
    confirmAction: '{action}：{rooms}？', cancel: '取消', confirm: '确定', close: '关闭',
    eventsTitle: '未关闭的事件', ack: '确认', noEvents: '没有未关闭的事件',
    since: '{time} 起', lamp: '灯泡 {hours} 小时', lampOf: '灯泡 {hours} / {limit} 小时',
    lastBackup: '最近备份 {time}', noBackup: '没有备份', chosen: '已选 {n} 个房间',
    counts: '{shown} / {all} 个房间', history: '{room}：最近 30 天', lampHours: '灯泡小时',
    online: '已连接', offline: '未连接', master: '主音量', mic: '话筒音量',
    sending: '发送中…', noRoom: '没有指定教室', failed: '失败：',
    viewer: '查看', operator: '操作', technician: '技术员',
    devicesTitle: '已配对的设备', pairOther: '配对新设备（所选房间，未选则全部）', revoke: '撤销',
    issued: '配对码 {code}（{time} 前有效）：{url}', allRooms: '全部房间',
    confirmRevoke: '撤销设备“{name}”？',
  },
  en: {
    title: 'Classrooms', pairTitle: 'Pair this device',
    pairHelp: 'Run dovra-campus --pair on the service\'s PC and enter the 6 digits it shows.',
    pairCode: 'Code', pairName: 'Device name', pairButton: 'Pair', pairFailed: 'Pairing failed: ',
    filterName: 'Filter by name', stateAll: 'Every state',
    'state_answers': 'Online', 'state_offline': 'Offline', 'state_no-answer': 'No answer',
    'state_in-use': 'In use', 'state_not-checked': 'Not checked',
    actionCheck: 'Check now', actionBackup: 'Back up now', actionOff: 'Switch off', actionOn: 'Switch on',
    confirmAction: '{action}: {rooms}?', cancel: 'Cancel', confirm: 'OK', close: 'Close',
    eventsTitle: 'Open events', ack: 'Acknowledge', noEvents: 'No open events',
    since: 'since {time}', lamp: 'lamp {hours} h', lampOf: 'lamp {hours} / {limit} h',
    lastBackup: 'backed up {time}', noBackup: 'no backup', chosen: '{n} rooms chosen',
    counts: '{shown} of {all} rooms', history: '{room}: last 30 days', lampHours: 'Lamp hours',
    online: 'connected', offline: 'not connected', master: 'Master', mic: 'Microphone',
    sending: 'Sending…', noRoom: 'No room named', failed: 'Failed: ',
    viewer: 'viewer', operator: 'operator', technician: 'technician',
    devicesTitle: 'Paired devices', pairOther: 'Pair a device (the chosen rooms, or all)', revoke: 'Revoke',
    issued: 'Code {code} (valid until {time}): {url}', allRooms: 'every room',
    confirmRevoke: 'Revoke the device "{name}"?',
  },
};

const lang = (navigator.language || 'zh').toLowerCase().startsWith('zh') ? 'zh' : 'en';

function t(key, values = {}) {
  const text = (Texts[lang][key] ?? Texts.zh[key] ?? key);
  return text.replace(/\{(\w+)\}/g, (_, name) => String(values[name] ?? ''));
}

function translatePage() {
  document.documentElement.lang = lang === 'zh' ? 'zh-CN' : 'en';
  for (const el of document.querySelectorAll('[data-text]')) el.textContent = t(el.dataset.text);
  for (const el of document.querySelectorAll('[data-placeholder]')) el.placeholder = t(el.dataset.placeholder);
}

const Token = {
  get: () => localStorage.getItem('dovra.token'),
  set: (token) => localStorage.setItem('dovra.token', token),
  clear: () => localStorage.removeItem('dovra.token'),
};

class ApiError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

// A request to the service with the device's token; the answer's JSON.
async function api(method, path, body) {
  const headers = { 'Accept': 'application/json' };
  const token = Token.get();
  if (token) headers['Authorization'] = 'Bearer ' + token;
  if (body !== undefined) headers['Content-Type'] = 'application/json';
  const response = await fetch(path, {
    method, headers, body: body === undefined ? undefined : JSON.stringify(body),
    cache: 'no-store', credentials: 'omit',
  });
  let data = {};
  try { data = await response.json(); } catch (_) { /* an empty answer */ }
  if (response.status === 401) Token.clear();
  if (!response.ok) throw new ApiError(response.status, data.error || response.statusText);
  return data;
}

function localTime(iso) {
  if (!iso) return '';
  const d = new Date(iso);
  const pad = (n) => String(n).padStart(2, '0');
  return `${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
}

function element(tag, attributes = {}, ...children) {
  const el = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) {
    if (name === 'class') el.className = value;
    else if (name === 'text') el.textContent = value;
    else if (name.startsWith('data-')) el.setAttribute(name, value);
    else el[name] = value;
  }
  for (const child of children) if (child) el.append(child);
  return el;
}

// The live connection: says hello with the token, hands every message on,
// and comes back by itself after the service restarts (1 s, 2 s, … 15 s).
class Live {
  constructor(onMessage, onState) {
    this.onMessage = onMessage;
    this.onState = onState;
    this.delay = 1000;
    this.closedForGood = false;
  }

  open() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const socket = new WebSocket(`${scheme}//${location.host}/ws`);
    this.socket = socket;
    socket.addEventListener('open', () => {
      socket.send(JSON.stringify({ type: 'hello', token: Token.get() }));
    });
    socket.addEventListener('message', (event) => {
      let message;
      try { message = JSON.parse(event.data); } catch (_) { return; }
      if (message.type === 'welcome') {
        this.delay = 1000;
        this.onState(true, message);
      }
      this.onMessage(message);
    });
    socket.addEventListener('close', (event) => {
      this.onState(false);
      if (event.code === 4001) {
        // Revoked, expired or unknown: pairing again is the way back.
        Token.clear();
        this.closedForGood = true;
        location.reload();
        return;
      }
      setTimeout(() => this.open(), this.delay);
      this.delay = Math.min(this.delay * 2, 15000);
    });
  }
}

function showConnection(up) {
  const el = document.getElementById('connection');
  el.dataset.state = up ? 'open' : 'closed';
  el.textContent = up ? t('online') : t('offline');
}
