"""Helpers that turn the sources under assets/ into the files the game loads."""
