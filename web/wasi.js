// The few WASI system calls the game's C++ library makes, and nothing else: clocks, random
// bytes and writes to the console. Any other call answers "not supported".
const ERRNO_SUCCESS = 0, ERRNO_BADF = 8, ERRNO_INVAL = 28, ERRNO_NOSYS = 52, ERRNO_SPIPE = 70;
const CLOCK_REALTIME = 0;

export class WasiShim {
  constructor() {
    this.memory = null; // set once the module is instantiated
    this.lines = { 1: '', 2: '' };
    const shim = this;
    const calls = {
      clock_time_get(id, precision, out) {
        const ms = id === CLOCK_REALTIME ? Date.now() : performance.now();
        shim.view().setBigUint64(out, BigInt(Math.round(ms * 1000)) * 1000n, true);
        return ERRNO_SUCCESS;
      },
      clock_res_get(id, out) {
        shim.view().setBigUint64(out, 1000n, true);
        return ERRNO_SUCCESS;
      },
      random_get(buf, len) {
        const bytes = new Uint8Array(shim.memory.buffer, buf, len);
        for (let i = 0; i < len; i += 65536) crypto.getRandomValues(bytes.subarray(i, Math.min(len, i + 65536)));
        return ERRNO_SUCCESS;
      },
      fd_write(fd, iovs, iovsLen, written) {
        if (fd !== 1 && fd !== 2) return ERRNO_BADF;
        const view = shim.view();
        let total = 0, text = '';
        const decoder = new TextDecoder();
        for (let i = 0; i < iovsLen; i++) {
          const ptr = view.getUint32(iovs + i * 8, true), len = view.getUint32(iovs + i * 8 + 4, true);
          text += decoder.decode(new Uint8Array(shim.memory.buffer, ptr, len));
          total += len;
        }
        shim.write(fd, text);
        view.setUint32(written, total, true);
        return ERRNO_SUCCESS;
      },
      fd_fdstat_get(fd, out) {
        if (fd > 2) return ERRNO_BADF;
        const view = shim.view();
        view.setUint8(out, 0); // not a terminal: the log leaves its colour codes out
        view.setUint16(out + 2, 0, true);
        view.setBigUint64(out + 8, 0xffffffffn, true);
        view.setBigUint64(out + 16, 0n, true);
        return ERRNO_SUCCESS;
      },
      fd_seek() { return ERRNO_SPIPE; },
      // No folders are opened to the module: its files live in the page's storage instead.
      fd_prestat_get() { return ERRNO_BADF; },
      fd_prestat_dir_name() { return ERRNO_BADF; },
      fd_close(fd) { return fd <= 2 ? ERRNO_SUCCESS : ERRNO_BADF; },
      environ_sizes_get(count, size) {
        shim.view().setUint32(count, 0, true);
        shim.view().setUint32(size, 0, true);
        return ERRNO_SUCCESS;
      },
      environ_get() { return ERRNO_SUCCESS; },
      args_sizes_get(count, size) { return calls.environ_sizes_get(count, size); },
      args_get() { return ERRNO_SUCCESS; },
      proc_exit(code) { throw new Error(`mindweave exited with code ${code}`); },
    };
    this.imports = new Proxy(calls, {
      get: (target, name) => target[name] || (() => (name === 'poll_oneoff' ? ERRNO_INVAL : ERRNO_NOSYS)),
    });
  }

  view() { return new DataView(this.memory.buffer); }

  // Whole lines go to the console, at the level the game's log prefix gives.
  write(fd, text) {
    const lines = (this.lines[fd] + text).split('\n');
    this.lines[fd] = lines.pop();
    for (const line of lines) {
      if (line.startsWith('error: ')) console.error(line);
      else if (line.startsWith('warning: ')) console.warn(line);
      else console.log(line);
    }
  }
}
