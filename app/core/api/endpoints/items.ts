import type { ApiClient } from '../client'
import type { Envelope, Item } from './wireTypes'
import { path } from './path'

export interface ItemContent {
  key_version: number
  encrypted_payload: Envelope
}

export interface MovedItem {
  /** What is left in the source collection. */
  tombstone: Item
  item: Item
}

export function itemEndpoints(client: ApiClient) {
  return {
    async createItem(collectionId: string, id: string, content: ItemContent): Promise<Item> {
      return client.request<Item>({
        method: 'POST',
        path: path`/collections/${collectionId}/items`,
        body: { id, key_version: content.key_version, encrypted_payload: content.encrypted_payload },
      })
    },

    async getItem(id: string): Promise<Item> {
      return client.request<Item>({ path: path`/items/${id}` })
    },

    /** Fails with `revision_conflict` carrying the current item (or null) in `details.current`. */
    async updateItem(id: string, expectedRevision: number, content: ItemContent): Promise<Item> {
      return client.request<Item>({
        method: 'PUT',
        path: path`/items/${id}`,
        body: { expected_revision: expectedRevision, key_version: content.key_version, encrypted_payload: content.encrypted_payload },
      })
    },

    /** Yields the tombstone: `deleted` true and no payload. */
    async deleteItem(id: string, expectedRevision: number): Promise<Item> {
      return client.request<Item>({ method: 'DELETE', path: path`/items/${id}`, query: { expected_revision: expectedRevision } })
    },

    async restoreItem(collectionId: string, id: string): Promise<Item> {
      return client.request<Item>({ method: 'POST', path: path`/collections/${collectionId}/items/${id}/restore` })
    },

    async moveItem(id: string, expectedRevision: number, targetCollectionId: string, newItem: { id: string } & ItemContent): Promise<MovedItem> {
      return client.request<MovedItem>({
        method: 'POST',
        path: path`/items/${id}/move`,
        body: {
          expected_revision: expectedRevision,
          target_collection_id: targetCollectionId,
          new_item: { id: newItem.id, key_version: newItem.key_version, encrypted_payload: newItem.encrypted_payload },
        },
      })
    },
  }
}
