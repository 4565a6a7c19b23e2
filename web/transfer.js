// The progress file in the browser: a download of what the game packed, and a file picker whose
// choice goes back to the game (which checks it whole and asks before it replaces anything).
export function saveFile(name, bytes) {
  try {
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    return true;
  } catch (e) {
    console.error(`mindweave: cannot offer the download: ${e}`);
    return false;
  }
}

// onFile(ok, bytes | reason): the file read whole, or why it could not be.
export function pickFile(onFile) {
  let input = document.getElementById('progress-file');
  if (!input) {
    input = document.createElement('input');
    input.type = 'file';
    input.id = 'progress-file';
    input.accept = '.txt,text/plain';
    input.style.display = 'none';
    input.setAttribute('aria-label', 'Load progress from a file');
    document.body.appendChild(input);
  }
  input.value = '';
  input.onchange = () => {
    const file = input.files && input.files[0];
    if (!file) return;
    file.arrayBuffer().then((b) => onFile(true, new Uint8Array(b)), (e) => onFile(false, String(e.message || e)));
  };
  input.click();
}
