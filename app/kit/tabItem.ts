export interface TabItem {
  id: string
  label: string
  count?: number
  badge?: string
  disabled?: boolean
}
