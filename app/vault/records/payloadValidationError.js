/** All field errors of one build at once; the message is the first field's, for logs and fallbacks. */
export class PayloadValidationError extends Error {
    constructor(fields) {
        super(Object.values(fields)[0] ?? 'Die Eingaben sind ungültig.');
        Object.defineProperty(this, "name", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: 'PayloadValidationError'
        });
        Object.defineProperty(this, "fields", {
            enumerable: true,
            configurable: true,
            writable: true,
            value: void 0
        });
        this.fields = { ...fields };
    }
}
