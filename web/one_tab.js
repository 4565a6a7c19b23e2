// One tab writes the data folder at a time: the game runs only in the tab that holds the lock.
// A second tab says so and offers to take over; the tab it takes over from halts and says so.
const LOCK = 'mindweave-data-folder';
const TAKE_OVER = 'mindweave:take-over'; // sessionStorage: this tab asked to play here

function notice(text, button, onPress) {
  let box = document.getElementById('other-tab');
  if (!box) {
    box = document.createElement('div');
    box.id = 'other-tab';
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-live', 'assertive');
    document.body.appendChild(box);
  }
  box.replaceChildren();
  const p = document.createElement('p');
  p.textContent = text;
  const b = document.createElement('button');
  b.textContent = button;
  b.addEventListener('click', onPress, { once: true });
  box.append(p, b);
  b.focus();
  return box;
}

// Resolves once this tab holds the lock; onLost runs when another tab takes it later.
export function holdDataFolder(onLost) {
  if (!navigator.locks || !navigator.locks.request) return Promise.resolve(); // an older browser: one tab is all it gets
  return new Promise((resolve) => {
    const request = (steal) => navigator.locks.request(LOCK, steal ? { steal: true } : { ifAvailable: true }, (lock) => {
      if (!lock) {
        document.body.dataset.otherTab = 'waiting';
        notice('Mindweave is open in another tab.', 'Play here', () => request(true));
        return undefined;
      }
      document.getElementById('other-tab')?.remove();
      delete document.body.dataset.otherTab;
      resolve();
      return new Promise(() => {}); // held while the page lives
    }).catch((e) => {
      if (e && e.name !== 'AbortError') return;
      // Taken by another tab: this copy of the game stops before it writes again.
      document.body.dataset.otherTab = 'taken';
      onLost();
      notice('Mindweave is open in another tab.', 'Play here', () => {
        sessionStorage.setItem(TAKE_OVER, '1');
        location.reload(); // with the other tab's latest files
      });
    });
    let steal = false;
    try {
      steal = sessionStorage.getItem(TAKE_OVER) === '1';
      sessionStorage.removeItem(TAKE_OVER);
    } catch { /* no session storage: ask as a new tab */ }
    request(steal);
  });
}
