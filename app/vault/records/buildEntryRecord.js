import { canonicalEntryFields, entryIconIds, entryLimits, } from './entryRecord';
import { PayloadValidationError } from './payloadValidationError';
import { normalizeTags } from './tags';
import { parseTotp } from './totpSecret';
import { normalizeUrls } from './urls';
const hexColor = /^#[0-9A-Fa-f]{6}$/;
const iconIds = entryIconIds;
const canonicalFields = canonicalEntryFields;
function appearanceChange(value, accept, field, message, fields) {
    if (value === undefined)
        return { kind: 'keep' };
    if (value === null || value === '')
        return { kind: 'remove' };
    const accepted = typeof value === 'string' ? accept(value) : null;
    if (accepted === null) {
        fields[field] = message;
        return { kind: 'keep' };
    }
    return { kind: 'set', value: accepted };
}
function historyAndChangeTime(password, previous, now) {
    if (!previous)
        return { password_history: [], password_changed_at: password ? now : null };
    const previousPassword = previous.password ?? null;
    if (previousPassword === password) {
        return {
            password_history: previous.password_history.map((item) => ({ ...item })),
            password_changed_at: previous.password_changed_at,
        };
    }
    let history = previous.password_history.map((item) => ({ ...item }));
    if (typeof previousPassword === 'string' && previousPassword.length > 0) {
        history = [
            { password: previousPassword, changed_at: previous.password_changed_at ?? previous.created_at },
            ...history,
        ].slice(0, entryLimits.passwordHistory);
    }
    return { password_history: history, password_changed_at: password ? now : null };
}
/**
 * Turns what the user typed into a valid record. Every field is checked before anything is
 * refused, so the editor can mark all invalid fields at once.
 */
export function buildEntryRecord(draft, previous, clock = new Date()) {
    const now = clock.toISOString();
    const fields = {};
    const isNote = draft.type === 'note';
    if (draft.type !== 'password' && draft.type !== 'note')
        fields.type = 'Dieser Eintragstyp wird nicht unterstützt.';
    const title = (draft.title ?? '').trim();
    if (!title)
        fields.title = 'Bitte gib einen Titel an.';
    else if (title.length > entryLimits.title)
        fields.title = 'Der Titel darf höchstens 200 Zeichen lang sein.';
    let username = null;
    let password = null;
    let totp = null;
    let urls = [];
    if (!isNote) {
        const typedName = draft.username ?? '';
        username = typedName.trim() ? typedName : null;
        if (username !== null && username.length > entryLimits.username) {
            fields.username = 'Der Benutzername darf höchstens 256 Zeichen lang sein.';
        }
        password = draft.password ? draft.password : null;
        if (password !== null && password.length > entryLimits.password) {
            fields.password = 'Das Passwort darf höchstens 1000 Zeichen lang sein.';
        }
    }
    const notes = draft.notes ?? '';
    if (notes.length > entryLimits.notes)
        fields.notes = 'Die Notiz darf höchstens 100.000 Zeichen lang sein.';
    if (!isNote) {
        try {
            totp = parseTotp(draft.totp);
        }
        catch (error) {
            if (!(error instanceof PayloadValidationError))
                throw error;
            Object.assign(fields, error.fields);
        }
        urls = normalizeUrls(draft.urls ?? []);
        if (urls.length > entryLimits.urls)
            fields.urls = 'Es sind höchstens 10 Websites erlaubt.';
        if (urls.some((url) => url.length > entryLimits.url)) {
            fields.urls = 'Eine Website darf höchstens 2048 Zeichen lang sein.';
        }
    }
    const tags = normalizeTags(draft.tags ?? []);
    if (tags.length > entryLimits.tags)
        fields.tags = 'Es sind höchstens 20 Tags erlaubt.';
    const color = appearanceChange(draft.color, (text) => (hexColor.test(text) ? text.toUpperCase() : null), 'color', 'Die Farbe muss als #RRGGBB angegeben werden.', fields);
    const icon = appearanceChange(draft.icon, (text) => (iconIds.includes(text) ? text : null), 'icon', 'Dieses Symbol wird nicht unterstützt.', fields);
    if (Object.keys(fields).length > 0)
        throw new PayloadValidationError(fields);
    const record = {
        v: 1,
        type: draft.type,
        title,
        username,
        password,
        urls,
        totp,
        notes,
        tags,
        ...historyAndChangeTime(password, previous, now),
        created_at: previous?.created_at ?? now,
        updated_at: now,
    };
    for (const [field, value] of Object.entries(previous ?? {})) {
        if (canonicalFields.includes(field))
            continue;
        if (field === 'color' && color.kind !== 'keep')
            continue;
        if (field === 'icon' && icon.kind !== 'keep')
            continue;
        record[field] = value;
    }
    if (color.kind === 'set')
        record.color = color.value;
    if (icon.kind === 'set')
        record.icon = icon.value;
    return record;
}
