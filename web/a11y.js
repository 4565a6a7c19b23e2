// The scene told to screen readers: an invisible DOM list over the canvas, one entry per
// pressable control and readable text of the game (web/a11y.h), rebuilt only where the scene
// changed. Activating an entry presses the control where a finger would; Tab moves between
// them with a visible ring, Enter or Space presses.
let root = null;
const shown = new Map(); // id -> element
let lastJson = '';

function element(entry, press) {
  const el = document.createElement(entry.role === 'text' ? 'p' : 'button');
  if (entry.role === 'switch') el.setAttribute('role', 'switch');
  if (entry.role !== 'text') {
    el.type = 'button';
    el.addEventListener('click', () => press(el.mwTap));
  }
  return el;
}

// entries: the module's JSON text; press(x, y): a press at CSS pixels.
export function updateMirror(json, press) {
  if (json === lastJson) return false;
  lastJson = json;
  if (!root) {
    root = document.getElementById('scene');
  }
  if (!root) return false;
  const entries = JSON.parse(json);
  const keep = new Set();
  let before = root.firstChild;
  for (const entry of entries) {
    const id = `${entry.id}:${entry.role}`;
    keep.add(id);
    let el = shown.get(id);
    if (!el) {
      el = element(entry, (t) => press(t[0], t[1]));
      shown.set(id, el);
    }
    if (el.textContent !== entry.name) el.textContent = entry.name;
    if (entry.role === 'switch') el.setAttribute('aria-checked', entry.checked ? 'true' : 'false');
    el.mwTap = [entry.tx, entry.ty];
    const style = `left:${entry.x}px;top:${entry.y}px;width:${entry.w}px;height:${entry.h}px`;
    if (el.getAttribute('style') !== style) el.setAttribute('style', style);
    // In reading order; an entry already in place stays (the focus stays on it).
    if (el !== before) root.insertBefore(el, before);
    else before = before.nextSibling;
    if (el === before) before = before.nextSibling;
  }
  for (const [id, el] of shown) {
    if (keep.has(id)) continue;
    el.remove();
    shown.delete(id);
  }
  return true;
}

// Whether a key goes to a mirror entry (focused by Tab) rather than to the game.
export function mirrorHasFocus() {
  return !!(root && root.contains(document.activeElement) && document.activeElement !== root);
}
