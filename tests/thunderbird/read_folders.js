/* Runs inside Thunderbird (chrome context, WebDriver:ExecuteAsyncScript).
 *
 * For every folder of the Local Folders account, depth first: makes
 * Thunderbird parse the mailbox file (a zero-byte .msf forces a full parse),
 * then gives its folder flags and lists its messages in file order with the subject, author, date and
 * read flag Thunderbird took from them and the body text its message pane shows (unless the
 * first argument says { bodies: false }), its flags, and with { raw: true } the bytes Thunderbird
 * serves for it and the attachments libmime finds in it.
 * The last argument is the callback that hands the result back.
 */
const done = arguments[arguments.length - 1];
// { bodies: false }: the message pane is left out, for trees of thousands of messages.
const options = arguments.length > 1 ? arguments[0] : {};
const { MailServices } = ChromeUtils.importESModule(
  "resource:///modules/MailServices.sys.mjs"
);

const { MsgHdrToMimeMessage } = ChromeUtils.importESModule(
  "resource:///modules/gloda/MimeMessage.sys.mjs"
);

const sleep = ms => new Promise(r => setTimeout(r, ms));

function within(ms, what, promise) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`no answer in time: ${what}`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// Resolves once the folder's database is usable. getDatabaseWithReparse
// returns at once for a valid summary; otherwise it throws and starts a parse
// that ends in the listener's OnStopRunningUrl.
function parsed(folder) {
  return new Promise((resolve, reject) => {
    const listener = {
      QueryInterface: ChromeUtils.generateQI(["nsIUrlListener"]),
      OnStartRunningUrl() {},
      OnStopRunningUrl(url, status) {
        resolve(status >>> 0);
      },
    };
    try {
      folder.QueryInterface(Ci.nsIMsgLocalMailFolder).getDatabaseWithReparse(listener, null);
      resolve(0);
    } catch (e) {
      if (e.result != Cr.NS_ERROR_NOT_INITIALIZED) {
        reject(e);
      }
    }
  });
}

// The message pane of the main window, once the window has come up.
async function messagePane() {
  for (let i = 0; i < 200; i++) {
    const win = Services.wm.getMostRecentWindow("mail:3pane");
    const pane = win?.gTabmail?.currentAbout3Pane?.messageBrowser?.contentWindow;
    if (pane?.displayMessage && pane.document.readyState == "complete") {
      return pane;
    }
    await sleep(50);
  }
  throw new Error("the main window's message pane did not come up");
}

// The body text as the message pane shows it: libmime's rendering without
// the header table it hides (the header pane above shows the headers).
async function shownBody(pane, hdr) {
  const loaded = new Promise(r => pane.addEventListener("MsgLoaded", r, { once: true }));
  pane.displayMessage(hdr.folder.getUriForMsg(hdr));
  await within(15000, "message display", loaded);
  const doc = pane.getMessagePaneBrowser().contentDocument;
  if (!doc?.body) {
    return null;
  }
  const body = doc.body.cloneNode(true);
  for (const table of body.querySelectorAll(
    "table.moz-header-part1, table.moz-header-part2, table.moz-header-part3"
  )) {
    table.remove();
  }
  return body.textContent;
}

// The bytes Thunderbird serves for the message, one character per byte, in base64.
function rawBytes(hdr) {
  const stream = Cc["@mozilla.org/scriptableinputstream;1"].createInstance(
    Ci.nsIScriptableInputStream
  );
  stream.init(hdr.folder.getMsgInputStream(hdr, {}));
  let data = "";
  try {
    for (let avail; (avail = stream.available()) > 0; ) {
      data += stream.readBytes(avail);
    }
  } catch (e) {
    // a closed stream is the end of the message
  } finally {
    stream.close();
  }
  return btoa(data);
}

// The attachments libmime finds: name and content type of each.
function attachments(hdr) {
  return within(
    15000,
    "MIME parse",
    new Promise((resolve, reject) => {
      MsgHdrToMimeMessage(
        hdr,
        null,
        (aHdr, mime) => {
          if (!mime) {
            reject(new Error("MsgHdrToMimeMessage gave nothing"));
            return;
          }
          resolve(mime.allUserAttachments.map(a => ({ name: a.name, type: a.contentType })));
        },
        false,
        { saneBodySize: true }
      );
    })
  );
}

async function readFolder(pane, folder, path, out) {
  const entry = {
    name: folder.name,
    path,
    file: folder.filePath.leafName,
    flags: folder.flags,
    messages: [],
  };
  out.push(entry);
  try {
    entry.parse_status = await within(30000, `parse of ${path.join("/")}`, parsed(folder));
    const headers = [...folder.msgDatabase.enumerateMessages()];
    // File order: the store token of an mbox message is its byte offset, that of a
    // maildir message its file name, which the converter numbers with leading zeros.
    const isOffset = headers.every((hdr) => /^[0-9]+$/.test(hdr.storeToken));
    headers.sort((a, b) =>
      isOffset
        ? Number(a.storeToken) - Number(b.storeToken)
        : a.storeToken < b.storeToken ? -1 : a.storeToken > b.storeToken ? 1 : 0);
    for (const hdr of headers) {
      entry.messages.push({
        subject: hdr.mime2DecodedSubject,
        author: hdr.mime2DecodedAuthor,
        date_ms: Math.round(hdr.date / 1000),
        read: hdr.isRead,
        flags: hdr.flags,
        body: options.bodies === false ? null : await shownBody(pane, hdr),
        raw_b64: options.raw ? rawBytes(hdr) : null,
        attachments: options.raw ? await attachments(hdr) : null,
      });
    }
  } catch (e) {
    entry.error = String(e);
  }
  for (const sub of folder.subFolders) {
    await readFolder(pane, sub, path.concat([sub.name]), out);
  }
}

(async () => {
  const result = { folders: [] };
  try {
    const pane = await messagePane();
    // A profile without accounts has no Local Folders: the getter throws then.
    let server = null;
    try {
      server = MailServices.accounts.localFoldersServer;
    } catch (e) {}
    result.local_folders = server ? server.localPath.path : null;
    for (const folder of server ? server.rootFolder.subFolders : []) {
      await readFolder(pane, folder, [folder.name], result.folders);
    }
  } catch (e) {
    result.error = `${e}\n${e.stack || ""}`;
  }
  return result;
})().then(done);
