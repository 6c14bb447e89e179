// Runs in the main frame, in a world of the program's own: the page's scripts share the
// documents with it but cannot enter its world, read what it reads or replace what it relies on.
// It reads the forms of the main frame and of frames of the page's own origin (reached through
// their documents), never those of a frame of another origin. It reports a form sent with a
// password, and a user name field taking the focus; it fills a field only when the program
// hands it the account the user picked for that field.
(() => {
    'use strict';
    let bridge = null;
    // The field offered the accounts, with the password field that goes with it.
    let offered = null;

    // Text fields that may hold a user name; an input of an unknown type is a text field.
    const userTypes = new Set(['text', 'email', 'tel']);
    const frameTags = new Set(['IFRAME', 'FRAME']);
    // A form's own fields shadow its properties, so they are read through the form's interface.
    const formElements = Object.getOwnPropertyDescriptor(HTMLFormElement.prototype, 'elements').get;

    // A field the user can see: not hidden, not collapsed to nothing, not transparent, not
    // moved out of the page.
    const shown = (field) => {
        if (field.type === 'hidden' || field.disabled)
            return false;
        const view = field.ownerDocument.defaultView;
        const box = field.getBoundingClientRect();
        if (box.width <= 0 || box.height <= 0 || box.right + view.scrollX <= 0 || box.bottom + view.scrollY <= 0)
            return false;
        if (view.getComputedStyle(field).visibility !== 'visible')
            return false;
        for (let element = field; element; element = element.parentElement) {
            if (Number(view.getComputedStyle(element).opacity) === 0)
                return false;
        }
        return true;
    };
    const fieldsBeside = (field) => {
        const all = field.form ? Array.from(formElements.call(field.form))
                               : Array.from(field.ownerDocument.querySelectorAll('input'));
        return all.filter((element) => element.localName === 'input');
    };
    const passwordsIn = (fields) => fields.filter((field) => field.type === 'password' && shown(field));
    // The user name goes with the last text field before the password.
    const userFieldFor = (fields, password) => {
        let user = null;
        for (const field of fields) {
            if (field === password)
                break;
            if (userTypes.has(field.type) && shown(field))
                user = field;
        }
        return user;
    };
    const originOf = (node) => node.ownerDocument.defaultView.location.origin;

    const onSubmit = (event) => {
        if (!event.isTrusted || !bridge || event.target.localName !== 'form')
            return;
        const fields = Array.from(formElements.call(event.target)).filter((element) => element.localName === 'input');
        const passwords = passwordsIn(fields).filter((field) => field.value !== '');
        if (passwords.length === 0)
            return;
        // A form that changes a password has the new one last.
        const password = passwords[passwords.length - 1].value;
        const user = userFieldFor(fields, passwords[0]);
        bridge.formSent(location.origin, originOf(event.target), user ? user.value : '', password);
    };

    // Where the field is in the main frame's viewport, through the frames that hold it.
    const boxInPage = (field) => {
        const box = field.getBoundingClientRect();
        let x = box.left;
        let y = box.top;
        for (let view = field.ownerDocument.defaultView; view !== window; view = view.parent) {
            const frame = view.frameElement;
            const outer = frame.getBoundingClientRect();
            x += outer.left + frame.clientLeft;
            y += outer.top + frame.clientTop;
        }
        return { x, y, width: box.width, height: box.height };
    };

    const onFocus = (event) => {
        const field = event.target;
        if (!event.isTrusted || !bridge || field.localName !== 'input' || !userTypes.has(field.type) || !shown(field))
            return;
        const fields = fieldsBeside(field);
        const password = passwordsIn(fields).find((candidate) => userFieldFor(fields, candidate) === field);
        if (!password)
            return;
        offered = { field, password };
        const box = boxInPage(field);
        bridge.fieldFocused(originOf(field), box.x, box.y, box.width, box.height);
    };

    const fill = (user, password) => {
        const target = offered;
        offered = null;
        if (!target || !target.field.isConnected || !target.password.isConnected || !shown(target.field)
            || !shown(target.password))
            return;
        for (const [field, value] of [[target.field, user], [target.password, password]]) {
            field.value = value;
            // The page's own scripts learn of the text as of text typed.
            field.dispatchEvent(new Event('input', { bubbles: true }));
            field.dispatchEvent(new Event('change', { bubbles: true }));
        }
    };

    const watched = new WeakSet();
    const watchFrame = (frame) => {
        const inner = frame.contentDocument;
        if (inner && inner.defaultView.location.origin === location.origin)
            watch(inner);
    };
    const watch = (doc) => {
        if (watched.has(doc))
            return;
        watched.add(doc);
        doc.addEventListener('submit', onSubmit, true);
        doc.addEventListener('focusin', onFocus, true);
        // A frame's document is known once it has loaded, and again whenever it loads anew.
        doc.addEventListener('load', (event) => {
            if (frameTags.has(event.target.tagName))
                watchFrame(event.target);
        }, true);
    };
    watch(document);

    new QWebChannel(qt.webChannelTransport, (channel) => {
        bridge = channel.objects.passwords;
        bridge.fill.connect(fill);
    });
})();
