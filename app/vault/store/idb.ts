/** Small promise helpers over IndexedDB; the callbacks keep each transaction alive until its last request. */

export function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result)
    request.onerror = () => reject(request.error ?? new Error('indexeddb_request_failed'))
  })
}

/**
 * Runs `work` in one transaction and settles when it commits. `work` must issue its requests from
 * callbacks only (no awaits inside), so the transaction cannot commit halfway. A throw aborts it.
 */
export function transact<T>(
  database: IDBDatabase,
  stores: string[],
  mode: IDBTransactionMode,
  work: (transaction: IDBTransaction) => () => T,
): Promise<T> {
  return new Promise((resolve, reject) => {
    const transaction = database.transaction(stores, mode)
    let result: (() => T) | undefined
    transaction.oncomplete = () => {
      try {
        resolve(result!())
      } catch (error) {
        reject(error)
      }
    }
    transaction.onabort = () => reject(transaction.error ?? new Error('indexeddb_transaction_aborted'))
    transaction.onerror = () => undefined
    try {
      result = work(transaction)
    } catch (error) {
      transaction.abort()
      reject(error)
    }
  })
}
