/** Open dialogs, lowest first; only the topmost one answers Escape. */
const stack: symbol[] = []

export function pushDialog(): symbol {
  const token = Symbol('dialog')
  stack.push(token)
  return token
}

export function removeDialog(token: symbol): void {
  const index = stack.indexOf(token)
  if (index >= 0) stack.splice(index, 1)
}

export function isTopDialog(token: symbol): boolean {
  return stack[stack.length - 1] === token
}

/** Whether any modal dialog is open; screens pause their shortcuts meanwhile. */
export function anyDialogOpen(): boolean {
  return stack.length > 0
}
