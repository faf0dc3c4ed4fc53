import { describe, expect, it } from 'vitest'
import { invitationCodeDigits, invitationPath } from './invitationCode'

describe('invitation code as typed', () => {
  it.each([
    ['123456', '123456'],
    ['123 456', '123456'],
    ['123-456', '123456'],
    [' 12 34-56 ', '123456'],
    ['12345', null],
    ['1234567', null],
    ['12345a', null],
    ['１２３４５６', null],
    ['', null],
  ])('%j → %j', (typed, digits) => {
    expect(invitationCodeDigits(typed)).toBe(digits)
  })
})

describe('invitation path', () => {
  it.each([
    ['Q3xV_9-kLm2pZr8TnYw4bHc6dJf1gKs5aEo7uIq0XyA', '/einladung/Q3xV_9-kLm2pZr8TnYw4bHc6dJf1gKs5aEo7uIq0XyA'],
    ['a b/c?d#e', '/einladung/a%20b%2Fc%3Fd%23e'],
  ])('%j → %j', (token, path) => {
    expect(invitationPath(token)).toBe(path)
  })
})
